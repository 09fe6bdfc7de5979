/*
 * Recognizes white space in UTF-8 text by its bytes and trims it from both ends without copying.
 */
#include "rvpacker/unicode_space.h"

namespace velk::rvpacker {

// Returns the byte length of the white space at i, or 0. Reads past the end give 0, so a cut-off
// sequence matches nothing.
size_t white_space_length(std::string_view s, size_t i) {
  const auto b = [&](size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u; };
  const unsigned c = b(0);
  if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
  if (c == 0xC2 && (b(1) == 0x85 || b(1) == 0xA0)) return 2;  // U+0085, U+00A0
  if (c == 0xE1 && b(1) == 0x9A && b(2) == 0x80) return 3;    // U+1680
  if (c == 0xE2 && b(1) == 0x80) {
    const unsigned d = b(2);
    // U+2000..U+200A, U+2028, U+2029, U+202F
    if ((d >= 0x80 && d <= 0x8A) || d == 0xA8 || d == 0xA9 || d == 0xAF) return 3;
  }
  if (c == 0xE2 && b(1) == 0x81 && b(2) == 0x9F) return 3;  // U+205F
  if (c == 0xE3 && b(1) == 0x80 && b(2) == 0x80) return 3;  // U+3000
  return 0;
}

std::string_view trim_white_space(std::string_view text) {
  size_t start = 0;
  while (start < text.size()) {
    const size_t n = white_space_length(text, start);
    if (n == 0) break;
    start += n;
  }
  size_t end = start;
  // The end moves only past other bytes, so inner spaces stay. Single steps are enough, as
  // continuation bytes never equal a lead byte tested above.
  for (size_t i = start; i < text.size();) {
    const size_t n = white_space_length(text, i);
    if (n == 0) {
      ++i;
      end = i;
    } else {
      i += n;
    }
  }
  return text.substr(start, end - start);
}

}  // namespace velk::rvpacker
