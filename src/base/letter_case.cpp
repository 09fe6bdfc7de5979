/*
 * Folds a name one code point at a time through fixed ranges, so that two names match when their
 * folded bytes are equal.
 */
#include "base/letter_case.h"

#include <cstdint>

#include "base/utf8.h"

namespace velk {
namespace {

uint32_t small_letter(uint32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 0x20;
  if (c < 0x80) return c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;
  // The capital U+03A3 also becomes U+03C3, so all three sigmas compare equal.
  if (c == 0x3C2) return 0x3C3;  // the final sigma
  // These sixteen letters lie 0x50 below their small forms, not 0x20: U+0401 becomes U+0451.
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  if (c >= 0xFF21 && c <= 0xFF3A) return c + 0x20;
  return c;
}

}  // namespace

std::string fold_letter_case(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (size_t at = 0; at < name.size();) {
    const Utf8Char ch = decode_utf8(name, at);
    if (ch.length == 0) {
      out.append(name.substr(at, ch.invalid_length));
      at += ch.invalid_length;
      continue;
    }
    append_utf8(out, small_letter(ch.code));
    at += ch.length;
  }
  return out;
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
  return a == b || fold_letter_case(a) == fold_letter_case(b);
}

}  // namespace velk
