// libFuzzer entry: Table dump decoding, and encoding what it decoded. A well-formed dump
// (a count of dimensions the format has, a total that counts the sizes and the values
// stored) that decodes must come back byte for byte; decoding may refuse only sizes far
// beyond what is stored.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "rvpacker/table_color_tone.h"

namespace {

int32_t field(std::string_view dump, size_t index) {
  int32_t value = 0;
  std::memcpy(&value, dump.data() + 4 * index, 4);  // little-endian host
  return value;
}

bool well_formed(std::string_view dump) {
  if (dump.size() < 20) return false;
  const int32_t dims = field(dump, 0), x = field(dump, 1), y = field(dump, 2), z = field(dump, 3);
  const int64_t total = field(dump, 4);
  if (dims < 1 || dims > 3 || x < 0 || y < 0 || z < 0) return false;
  return int64_t{x} * y * z == total && dump.size() == 20 + 2 * static_cast<uint64_t>(total);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view dump(reinterpret_cast<const char*>(data), size);
  auto table = velk::rvpacker::table_to_yaml(dump);
  if (table.ok()) {
    const auto* mapping = table->untagged().get<velk::yaml::Mapping>();
    if (!mapping) std::abort();
    auto packed = velk::rvpacker::table_from_yaml(*mapping);
    if (well_formed(dump) && (!packed.ok() || *packed != dump)) std::abort();
  }
  (void)velk::rvpacker::color_to_yaml(dump);
  (void)velk::rvpacker::tone_to_yaml(dump);
  return 0;
}
