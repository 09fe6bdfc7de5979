/*
 * Turns one YAML file into Marshal bytes: read, check as UTF-8, parse, normalise in place, build a
 * tree, write. The first step that fails ends the conversion with its message.
 */
#include "rvpacker/pack.h"

#include "base/system_text.h"
#include "rvpacker/map_normalisation.h"
#include "rvpacker/marshal_writer.h"
#include "rvpacker/yaml_reader.h"
#include "rvpacker/yaml_to_marshal.h"

namespace velk::rvpacker {

Normaliser normaliser_for(std::string_view stem) {
  // Tested before `is_map_stem`, so this stem gets its own normaliser whatever that test answers
  // for it.
  if (stem == "MapInfos") return Normaliser::MapInfos;
  if (is_map_stem(stem)) return Normaliser::Map;
  if (stem == "CommonEvents") return Normaliser::CommonEvents;
  return Normaliser::None;
}

void normalise(yaml::Value& root, Normaliser normaliser, CommandSet commands) {
  switch (normaliser) {
    case Normaliser::Map:
      normalize_map(root, commands);
      break;
    case Normaliser::MapInfos:
      normalize_map_infos(root);
      break;
    case Normaliser::CommonEvents:
      normalize_common_events(root, commands);
      break;
    case Normaliser::None:
      break;
  }
}

Result<std::string> yaml_file_to_data(const confined::ProjectFolder& project, std::string_view relative,
                                      std::string_view name, CommandSet commands) {
  const std::string shown = display_path(project.shown(relative));
  auto text = project.read_file(relative);
  if (!text) return fail(text.error().message(relative, "Failed to read " + shown + ": "));
  if (!is_valid_utf8(*text)) return fail("Failed to read " + shown + ": stream did not contain valid UTF-8");
  auto value = yaml::parse_document(*text);
  if (!value) return fail("Failed to parse " + shown + ": " + value.error());
  // Parsing was the last use of the text; `clear` alone would keep its capacity through the steps
  // that follow.
  text->clear();
  text->shrink_to_fit();
  // Must come before the tree is built, which takes the values as normalised here; `name` only
  // selects the normaliser, while `relative` locates the file.
  normalise(*value, normaliser_for(name), commands);
  marshal::Tree tree;
  auto root = yaml_to_marshal(*value, tree);
  if (!root) return fail("Failed to parse " + shown + ": " + root.error());
  *value = yaml::Value();
  tree.root = *root;
  return marshal::write(tree);
}

}  // namespace velk::rvpacker
