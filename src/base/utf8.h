#pragma once
// The one UTF-8 walker of the host: every check, repair and decode of UTF-8 text goes
// through `decode_utf8`.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velk {

// One character of UTF-8 text. `length` is 0 when the bytes at that place are not valid
// UTF-8; `invalid_length` then counts the bytes that one U+FFFD stands for (the maximal
// invalid prefix, at least 1).
struct Utf8Char {
  uint32_t code = 0;
  size_t length = 0;
  size_t invalid_length = 0;
};

// Decodes the character starting at text[at] (at < text.size()).
Utf8Char decode_utf8(std::string_view text, size_t at);

// Strict UTF-8 check.
bool is_valid_utf8(std::string_view bytes);

// Decodes bytes as UTF-8; every maximal invalid sequence becomes one U+FFFD.
std::string lossy_utf8(std::string_view bytes);

}  // namespace velk
