// libFuzzer entry: the command body reader against nlohmann's reader, which it must agree with.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/json_body.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const nlohmann::json expected = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
  const std::optional<nlohmann::json> read = velk::parse_json_body(body);
  if (expected.is_discarded() != !read.has_value()) std::abort();
  if (read && *read != expected) std::abort();
  return 0;
}
