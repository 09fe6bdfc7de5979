// Fuzz entry: whenever the quick reader takes a text, the full reader reads it too and its value
// has the same JSON. The first byte chooses whether the root's "data" is left out, and the tags.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "rvpacker/yaml_json.h"
#include "rvpacker/yaml_layout_json.h"
#include "rvpacker/yaml_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const std::vector<std::string> kNone;
  static const std::vector<std::string> kData = {"data"};
  const auto& keys = data[0] & 1 ? kData : kNone;
  const auto tags = data[0] & 2 ? velk::yaml::JsonTags::kLeftOut : velk::yaml::JsonTags::kKept;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string quick;
  if (!velk::yaml::append_layout_json(quick, text, keys, tags)) return 0;
  auto full = velk::yaml::parse_document(text, keys);
  if (!full || full->aliased) std::abort();
  std::string expected;
  if (!velk::yaml::append_value_json(expected, full->value, tags) || quick != expected) std::abort();
  return 0;
}
