/*
 * Recognises Unicode white space in UTF-8 text one decoded character at a time and trims it from
 * both ends, returning a view into the caller's text.
 */
#include "base/unicode_space.h"

#include "base/utf8.h"

namespace velk {
namespace {

bool is_white_space(uint32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

size_t white_space_length(std::string_view s, size_t i) {
  if (i >= s.size()) return 0;
  const Utf8Char c = decode_utf8(s, i);
  return c.length > 0 && is_white_space(c.code) ? c.length : 0;
}

std::string_view trim_white_space(std::string_view text) {
  size_t start = 0;
  while (start < text.size()) {
    const size_t n = white_space_length(text, start);
    if (n == 0) break;
    start += n;
  }
  size_t end = start;
  for (size_t i = start; i < text.size();) {
    const size_t n = white_space_length(text, i);
    if (n == 0) {
      // One byte is enough: a continuation byte on its own decodes as invalid, so the rest of a
      // multi-byte character also counts as text.
      ++i;
      end = i;
    } else {
      i += n;
    }
  }
  return text.substr(start, end - start);
}

}  // namespace velk
