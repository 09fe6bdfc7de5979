// libFuzzer target: any bytes either read or fail cleanly; what reads must write and
// read back to the same shape.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "rvpacker/marshal_reader.h"
#include "rvpacker/marshal_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velk::marshal;
  auto tree = read(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!tree.ok()) {
    (void)tree.error().describe();
    return 0;
  }
  const std::string bytes = write(*tree);
  auto again = read(bytes);
  if (!again.ok()) std::abort();  // our own output must always read
  if (write(*again) != bytes) std::abort();
  return 0;
}
