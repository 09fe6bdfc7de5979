// Fuzz entry: any text either fails to parse or survives a write and a second
// parse unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "rvpacker/yaml_reader.h"
#include "rvpacker/yaml_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto parsed = velk::yaml::parse_document(text);
  if (!parsed) return 0;
  auto written = velk::yaml::write_document(*parsed);
  if (!written) std::abort();  // everything the reader gives must be writable
  auto again = velk::yaml::parse_document(*written);
  if (!again || !(*again == *parsed)) std::abort();
  return 0;
}
