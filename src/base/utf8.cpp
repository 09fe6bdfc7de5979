/*
 * Decodes, checks and repairs UTF-8. The decoder judges one character at a time, and both the
 * check and the repair step through their input by the lengths it reports, so they agree on what
 * is valid.
 */
#include "base/utf8.h"

#include <cstring>

namespace velk {

Utf8Char decode_utf8(std::string_view s, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  if (c < 0x80) return {c, 1, 0};
  size_t want = 0;
  uint32_t code = 0;
  // The second byte's range excludes overlong forms, surrogates and values past U+10FFFF.
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    want = 2;
    code = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    want = 3;
    code = c & 0x0F;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    want = 4;
    code = c & 0x07;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return {0, 0, 1};
  }
  size_t k = 1;
  for (; k < want && i + k < s.size(); ++k) {
    const unsigned char b = byte(i + k);
    if (k == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) break;
    // Each further byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    code = (code << 6) | (b & 0x3F);
  }
  // Only the accepted bytes count as invalid: E2 82 41 gives 2, so the 41 is decoded afresh.
  if (k < want) return {0, 0, k};
  return {code, want, 0};
}

bool is_valid_utf8(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    // ASCII runs are the common case: eight bytes at a time while none has its high bit set.
    if (i + 8 <= bytes.size()) {
      uint64_t word;
      // Copied because the bytes may not be aligned for a uint64_t.
      std::memcpy(&word, bytes.data() + i, sizeof word);
      if ((word & 0x8080808080808080ull) == 0) {
        i += 8;
        continue;
      }
    }
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    const Utf8Char c = decode_utf8(bytes, i);
    if (c.length == 0) return false;
    i += c.length;
  }
  return true;
}

std::string lossy_utf8(std::string_view bytes) {
  if (is_valid_utf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + 8);
  for (size_t i = 0; i < bytes.size();) {
    const Utf8Char c = decode_utf8(bytes, i);
    if (c.length > 0) {
      out.append(bytes.substr(i, c.length));
      i += c.length;
    } else {
      out.append("\xEF\xBF\xBD");
      // At least 1, so the loop moves on even over a stray byte.
      i += c.invalid_length;
    }
  }
  return out;
}

}  // namespace velk
