#include "rvpacker/unpack.h"

#include "base/atomic_file.h"
#include "base/file_system.h"
#include "base/system_text.h"
#include "rvpacker/marshal_reader.h"
#include "rvpacker/marshal_to_yaml.h"
#include "rvpacker/yaml_writer.h"

namespace velk::rvpacker {

Result<std::string> data_file_to_yaml(const std::filesystem::path& path, const std::string& stem) {
  auto bytes = fsys::read_whole_file(path);
  if (!bytes) return fail("Failed to read " + display_path(path) + ": " + bytes.error());
  auto tree = marshal::read(*bytes);
  if (!tree) return fail("Failed to parse " + display_path(path) + ": " + tree.error().describe());
  bytes->clear();
  bytes->shrink_to_fit();
  auto value = marshal_to_yaml(*tree, tree->root);
  if (!value) return fail("Failed to serialize " + stem + " to YAML: " + value.error());
  *tree = marshal::Tree{};
  auto text = yaml::write_document(*value);
  if (!text) return fail("Failed to serialize " + stem + " to YAML: " + text.error());
  if (!is_valid_utf8(*text)) return fail("Failed to serialize " + stem + " to YAML: the text is not valid UTF-8");
  return text;
}

}  // namespace velk::rvpacker
