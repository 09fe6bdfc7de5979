/*
 * Converts bytes to Base64 text and back. Both directions work on groups of 24 bits held in one
 * integer: the encoder cuts three bytes into four 6-bit digits, and the decoder gathers four
 * digits into three bytes. What remains after the last full group is handled separately at the
 * end, where padding comes in.
 */
#include "base/base64_text.h"

#include <cstdint>

namespace velk {
namespace {

// A digit's value is its index here; digit_value must stay the exact inverse.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int digit_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

bool is_blank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

}  // namespace

std::string base64_encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // The casts keep bytes from 0x80 up from being sign-extended over their neighbours. "Man" is
    // 0x4D616E, which splits into 19, 22, 5 and 46: "TWFu".
    const uint32_t n = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    out.push_back(kAlphabet[(n >> 18) & 63]);
    out.push_back(kAlphabet[(n >> 12) & 63]);
    out.push_back(kAlphabet[(n >> 6) & 63]);
    out.push_back(kAlphabet[n & 63]);
  }
  const size_t rest = bytes.size() - i;
  if (rest > 0) {
    // The missing bytes count as zero bits: "M" alone gives the digits 19 and 16, then two pads,
    // "TQ==".
    uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out.push_back(kAlphabet[(n >> 18) & 63]);
    out.push_back(kAlphabet[(n >> 12) & 63]);
    out.push_back(rest == 2 ? kAlphabet[(n >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

std::optional<std::string> base64_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3);
  uint32_t group = 0;
  int filled = 0;
  int padding = 0;
  for (const char c : text) {
    if (is_blank(c)) continue;
    if (c == '=') {
      ++padding;
      continue;
    }
    const int d = digit_value(c);
    if (d < 0 || padding > 0) return std::nullopt;  // foreign character, or data after padding
    group = (group << 6) | static_cast<uint32_t>(d);
    if (++filled == 4) {
      out.push_back(static_cast<char>((group >> 16) & 0xFF));
      out.push_back(static_cast<char>((group >> 8) & 0xFF));
      out.push_back(static_cast<char>(group & 0xFF));
      group = 0;
      filled = 0;
    }
  }
  // A lone digit carries six bits, too few for a byte.
  if (filled == 1 || padding > 2) return std::nullopt;
  // Padding may be left out entirely, but if present it must complete the group: "TQ" and "TQ=="
  // pass, "TQ=" does not.
  if (filled > 0 && filled + padding != 4 && padding != 0) return std::nullopt;
  // Two digits hold 12 bits; the low four are filler and are dropped.
  if (filled == 2) out.push_back(static_cast<char>((group >> 4) & 0xFF));
  if (filled == 3) {
    out.push_back(static_cast<char>((group >> 10) & 0xFF));
    out.push_back(static_cast<char>((group >> 2) & 0xFF));
  }
  // Padding after a complete group, as in "TWFu=", is refused.
  if (filled == 0 && padding != 0) return std::nullopt;
  return out;
}

}  // namespace velk
