// libFuzzer entry: the JSON string writer against nlohmann's writer, for every valid UTF-8 text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string_view>

#include "base/json_string.h"
#include "base/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!velk::is_valid_utf8(text)) return 0;
  std::string written;
  velk::append_json_string(written, text);
  if (written != nlohmann::json(std::string(text)).dump()) std::abort();
  return 0;
}
