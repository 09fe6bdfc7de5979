#include "base/json_string.h"

#include <cstdint>
#include <cstring>

namespace velk {
namespace {

// Whether any of the eight bytes is a quote, a backslash or a control character.
bool word_needs_escaping(const char* p) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHighs = 0x8080808080808080ull;
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  const auto has_zero = [](uint64_t x) { return (x - kOnes) & ~x & kHighs; };
  // Bytes of 0x80 and above count as not below 0x20: their high bit is masked out by ~v.
  const uint64_t below_space = (v - kOnes * 0x20) & ~v & kHighs;
  return (has_zero(v ^ (kOnes * '"')) | has_zero(v ^ (kOnes * '\\')) | below_space) != 0;
}

void append_escape(std::string& out, unsigned char c) {
  switch (c) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    default: {
      static constexpr char kHex[] = "0123456789abcdef";
      const char escaped[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
      out.append(escaped, sizeof escaped);
    }
  }
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  out.reserve(out.size() + text.size() + text.size() / 16 + 2);
  out += '"';
  size_t run = 0;
  size_t at = 0;
  while (at < text.size()) {
    while (at + 8 <= text.size() && !word_needs_escaping(text.data() + at)) at += 8;
    if (at >= text.size()) break;
    const auto c = static_cast<unsigned char>(text[at]);
    if (c == '"' || c == '\\' || c < 0x20) {
      out.append(text.substr(run, at - run));
      append_escape(out, c);
      run = at + 1;
    }
    ++at;
  }
  out.append(text.substr(run));
  out += '"';
}

}  // namespace velk
