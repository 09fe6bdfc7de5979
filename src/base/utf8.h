#pragma once
// The one UTF-8 walker of the host: every check, repair and decode of UTF-8 text goes
// through `decode_utf8`, every encode through `append_utf8`.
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

// Appends the UTF-8 bytes of `code` (at most U+10FFFF). Inline: the YAML reader calls it per
// character it swaps.
inline void append_utf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace velk
