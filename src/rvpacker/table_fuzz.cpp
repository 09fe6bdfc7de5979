// libFuzzer entry: Table dump decoding, and encoding what it decoded.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "rvpacker/table_color_tone.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view dump(reinterpret_cast<const char*>(data), size);
  auto table = velk::rvpacker::table_to_yaml(dump);
  if (table.ok()) {
    const auto* mapping = table->untagged().get<velk::yaml::Mapping>();
    if (mapping) (void)velk::rvpacker::table_from_yaml(*mapping);
  }
  (void)velk::rvpacker::color_to_yaml(dump);
  (void)velk::rvpacker::tone_to_yaml(dump);
  return 0;
}
