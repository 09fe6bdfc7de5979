/*
 * Replaces a fixed set of 38 characters by placeholders before parsing and puts them back
 * afterwards. Both directions go through a small index: swap_for_libyaml adds it to
 * kPlaceholderBase, and restore_swapped reads it from the last byte of the placeholder.
 * swapped_index and swapped_char are therefore inverses and have to change together, along with
 * the upper bound in restore_swapped.
 */
#include "rvpacker/yaml_swaps.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "base/utf8.h"

namespace velk::yaml {
namespace {

constexpr uint32_t kPlaceholderBase = 0x10FF00;  // U+10FF00..U+10FF3F: F4 8F BC 80..BF

// Index of a character of the swapped set, or -1.
int swapped_index(uint32_t c) {
  if (c == 0x7F) return 0;
  // The 32 C1 controls take indexes 1 to 32: U+0085 gets 1 + 5 = 6 and so becomes U+10FF06.
  if (c >= 0x80 && c <= 0x9F) return 1 + static_cast<int>(c - 0x80);
  switch (c) {
    case 0x2028:
      return 33;
    case 0x2029:
      return 34;
    case 0xFEFF:
      return 35;
    case 0xFFFE:
      return 36;
    case 0xFFFF:
      return 37;
    default:
      return -1;
  }
}

uint32_t swapped_char(int index) {
  if (index == 0) return 0x7F;
  if (index <= 32) return 0x80 + static_cast<uint32_t>(index - 1);
  static const uint32_t kRest[] = {0x2028, 0x2029, 0xFEFF, 0xFFFE, 0xFFFF};
  return kRest[index - 33];
}

// The character starting at `i` when it belongs to the swapped set: its length and index.
std::optional<std::pair<size_t, int>> swapped_at(std::string_view text, size_t i) {
  const auto b = static_cast<unsigned char>(text[i]);
  if (b == 0x7F) return std::pair<size_t, int>{1, 0};
  // In UTF-8 the remaining characters of the set can begin only with these bytes, so others need
  // no decoding.
  if (b != 0xC2 && b != 0xE2 && b != 0xEF) return std::nullopt;
  const Utf8Char c = decode_utf8(text, i);
  if (c.length < 2) return std::nullopt;
  // A byte order mark that opens the text stays one.
  if (c.code == 0xFEFF && i == 0) return std::nullopt;
  if (int index = swapped_index(c.code); index >= 0) return std::pair<size_t, int>{c.length, index};
  return std::nullopt;
}

// The bound also guarantees a fourth byte, which restore_swapped reads without a check of its own.
bool is_placeholder_prefix(std::string_view text, size_t i) {
  return i + 3 < text.size() && text[i] == '\xF4' && text[i + 1] == '\x8F' && text[i + 2] == '\xBC';
}

}  // namespace

std::optional<std::string> swap_for_libyaml(std::string_view text) {
  size_t first = text.size();
  for (size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x7F) continue;
    // The scan covers the whole text even after a first hit, since a placeholder further on could
    // not be told from an inserted one when restoring.
    if (is_placeholder_prefix(text, i)) return std::nullopt;
    if (first == text.size() && swapped_at(text, i)) first = i;
  }
  if (first == text.size()) return std::nullopt;
  std::string out(text.substr(0, first));
  // A placeholder takes four bytes where the original took one to three, so the output can be
  // longer than the input.
  out.reserve(text.size() + 64);
  for (size_t i = first; i < text.size();) {
    if (auto hit = swapped_at(text, i)) {
      append_utf8(out, kPlaceholderBase + static_cast<uint32_t>(hit->second));
      i += hit->first;
    } else {
      out += text[i++];
    }
  }
  return out;
}

void restore_swapped(std::string& text) {
  if (text.find("\xF4\x8F\xBC") == std::string::npos) return;
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (is_placeholder_prefix(text, i)) {
      const int index = static_cast<unsigned char>(text[i + 3]) - 0x80;
      // Only 38 of the 64 code points under this prefix are in use; the others are copied
      // unchanged.
      if (index >= 0 && index <= 37) {
        append_utf8(out, swapped_char(index));
        i += 4;
        continue;
      }
    }
    out += text[i++];
  }
  text = std::move(out);
}

}  // namespace velk::yaml
