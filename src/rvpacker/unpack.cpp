/*
 * Turns one project file into YAML text in steps, read, parse, convert, write and check, where the
 * first failure ends the run with its own message.
 */
#include "rvpacker/unpack.h"

#include "base/system_text.h"
#include "rvpacker/marshal_reader.h"
#include "rvpacker/marshal_to_yaml.h"
#include "rvpacker/yaml_writer.h"

namespace velk::rvpacker {

Result<std::string> data_file_to_yaml(const confined::ProjectFolder& project, std::string_view relative,
                                      const std::string& stem) {
  const std::filesystem::path path = project.shown(relative);
  auto bytes = project.read_file(relative);
  if (!bytes) return fail(bytes.error().message(relative, "Failed to read " + display_path(path) + ": "));
  auto tree = marshal::read(*bytes);
  if (!tree) return fail("Failed to parse " + display_path(path) + ": " + tree.error().describe());
  // The tree is enough from here on, so the raw bytes are dropped before the conversion allocates
  // its value.
  bytes->clear();
  bytes->shrink_to_fit();
  auto value = marshal_to_yaml(*tree, tree->root);
  if (!value) return fail("Failed to serialize " + stem + " to YAML: " + value.error());
  *tree = marshal::Tree{};
  // The tree was emptied just above, so it does not add to the memory of the finished text.
  auto text = yaml::write_document(*value);
  if (!text) return fail("Failed to serialize " + stem + " to YAML: " + text.error());
  if (!is_valid_utf8(*text)) return fail("Failed to serialize " + stem + " to YAML: the text is not valid UTF-8");
  return text;
}

}  // namespace velk::rvpacker
