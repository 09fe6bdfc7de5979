#include "rvpacker/yaml_layout_scalars.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "base/utf8.h"

namespace velk::yaml::layout {
namespace {

constexpr size_t npos = std::string_view::npos;

bool is_swapped(uint32_t c) {
  return (c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029 || c == 0xFEFF || c == 0xFFFE || c == 0xFFFF;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The character of a one-letter escape, or none for one libyaml has no such meaning for.
std::optional<uint32_t> escaped(char e) {
  switch (e) {
    case '0':
      return 0x00;
    case 'a':
      return 0x07;
    case 'b':
      return 0x08;
    case 't':
      return 0x09;
    case 'n':
      return 0x0A;
    case 'v':
      return 0x0B;
    case 'f':
      return 0x0C;
    case 'r':
      return 0x0D;
    case 'e':
      return 0x1B;
    case ' ':
    case '"':
    case '/':
    case '\\':
      return static_cast<uint32_t>(e);
    case 'N':
      return 0x85;
    case '_':
      return 0xA0;
    case 'L':
      return 0x2028;
    case 'P':
      return 0x2029;
    default:
      return std::nullopt;
  }
}

// "\x", "\u" or "\U" and its digits from s[at] (just past the letter): the character, and `at`
// moved past the digits.
std::optional<uint32_t> escaped_code(std::string_view s, char letter, size_t& at) {
  const size_t digits = letter == 'x' ? 2 : letter == 'u' ? 4 : 8;
  if (at + digits > s.size()) return std::nullopt;
  uint32_t code = 0;
  for (size_t k = 0; k < digits; ++k) {
    const int d = hex_value(s[at + k]);
    if (d < 0) return std::nullopt;
    code = code * 16 + static_cast<uint32_t>(d);
  }
  if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return std::nullopt;
  at += digits;
  return code;
}

std::optional<size_t> double_quoted(std::string_view s, std::string& text) {
  size_t run = 1;  // start of the bytes copied as they are
  for (size_t i = 1; i < s.size();) {
    if (s[i] == '"') {
      text.append(s.substr(run, i - run));
      return i + 1;
    }
    if (s[i] != '\\') {
      ++i;
      continue;
    }
    text.append(s.substr(run, i - run));
    if (i + 1 >= s.size()) return std::nullopt;
    const char letter = s[i + 1];
    i += 2;
    const auto code = letter == 'x' || letter == 'u' || letter == 'U' ? escaped_code(s, letter, i) : escaped(letter);
    if (!code) return std::nullopt;
    append_utf8(text, *code);
    run = i;
  }
  return std::nullopt;
}

std::optional<size_t> single_quoted(std::string_view s, std::string& text) {
  size_t run = 1;
  for (size_t i = 1; i < s.size(); ++i) {
    if (s[i] != '\'') continue;
    text.append(s.substr(run, i - run));
    if (i + 1 < s.size() && s[i + 1] == '\'') {
      text += '\'';
      run = ++i + 1;
      continue;
    }
    return i + 1;
  }
  return std::nullopt;
}

// Byte classes, looked up once per byte: tags and scalars are checked character by character.
struct ByteSet {
  bool has[256] = {};
  constexpr ByteSet(std::string_view bytes, bool alphanumerics) {
    for (char c : bytes) has[static_cast<unsigned char>(c)] = true;
    for (int c = 0; alphanumerics && c < 256; ++c) {
      has[c] = has[c] || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    }
  }
  constexpr bool operator()(char c) const { return has[static_cast<unsigned char>(c)]; }
};

constexpr ByteSet is_tag_char("-;/?:@&=+$_.~*'()", true);
// An indicator opens something else than a plain scalar. "?" and ":" open one only in some
// places: the writer never starts one with them.
constexpr ByteSet opens_other(",[]{}#&*!|>'\"%@`?: ", false);

constexpr uint64_t kEvery(uint8_t byte) { return 0x0101010101010101ull * byte; }

// 0x80 in each byte of `w` that is zero, 0 in the others.
constexpr uint64_t zero_bytes(uint64_t w) { return ~(((w & kEvery(0x7F)) + kEvery(0x7F)) | w | kEvery(0x7F)); }

// Whether eight bytes are all ASCII printable characters or line breaks, tested at once: the
// text is megabytes, nearly all of them such.
bool is_plain_ascii_word(const char* bytes) {
  uint64_t w = 0;
  std::memcpy(&w, bytes, sizeof w);
  if (w & kEvery(0x80)) return false;
  // Line breaks count as blanks (0x0A | 0x20); then a byte below 0x20 has neither 0x20 nor 0x40.
  const uint64_t breaks_blank = w | (zero_bytes(w ^ kEvery('\n')) >> 2);
  return zero_bytes(breaks_blank & kEvery(0x60)) == 0 && zero_bytes(w ^ kEvery(0x7F)) == 0;
}

}  // namespace

bool has_plain_characters(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    if (i + 8 <= text.size() && is_plain_ascii_word(text.data() + i)) {
      i += 8;
      continue;
    }
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      if ((b < 0x20 && b != '\n') || b == 0x7F) return false;
      ++i;
      continue;
    }
    const Utf8Char c = decode_utf8(text, i);
    if (c.length == 0 || is_swapped(c.code)) return false;
    i += c.length;
  }
  return true;
}

std::optional<size_t> read_quoted(std::string_view s, std::string& text) {
  text.clear();
  return s[0] == '"' ? double_quoted(s, text) : single_quoted(s, text);
}

bool is_plain_text(std::string_view s) {
  if (s.empty() || s.back() == ' ' || s.back() == ':') return false;
  const char c = s[0];
  // "-" followed by a blank is a sequence's entry.
  if (opens_other(c) || (c == '-' && (s.size() == 1 || s[1] == ' '))) return false;
  // ": " would end a key, " #" open a comment.
  for (size_t i = 0; i + 1 < s.size(); ++i) {
    if ((s[i] == ':' && s[i + 1] == ' ') || (s[i] == ' ' && s[i + 1] == '#')) return false;
  }
  return true;
}

size_t plain_key_end(std::string_view s) {
  for (size_t at = s.find(':'); at != npos; at = s.find(':', at + 1)) {
    if (at + 1 == s.size() || s[at + 1] == ' ') return at;
  }
  return npos;
}

bool is_layout_tag(std::string_view tag) {
  return tag.size() > 1 && tag[0] == '!' &&
         std::all_of(tag.begin() + 1, tag.end(), [](char c) { return is_tag_char(c); });
}

}  // namespace velk::yaml::layout
