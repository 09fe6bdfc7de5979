#include "rvpacker/float_text.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "base/system_text.h"

namespace velk::rvpacker {
namespace {

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != b[i]) return false;
  }
  return true;
}

// A whole text as a decimal number: sign, digits with an optional point, an optional
// exponent; or inf, infinity, nan in any letter case. No blanks anywhere.
std::optional<double> parse_decimal(std::string_view text) {
  bool negative = false;
  std::string_view body = text;
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
    negative = body[0] == '-';
    body.remove_prefix(1);
  }
  if (body.empty()) return std::nullopt;
  double value = 0;
  if (equals_ignoring_case(body, "inf") || equals_ignoring_case(body, "infinity")) {
    value = std::numeric_limits<double>::infinity();
  } else if (equals_ignoring_case(body, "nan")) {
    value = std::numeric_limits<double>::quiet_NaN();
  } else {
    const char first = body[0];
    if (!(first >= '0' && first <= '9') && first != '.') return std::nullopt;
    const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
    // Out-of-range texts read as strtod reads them: infinity or zero.
    if (ec == std::errc::result_out_of_range) {
      value = 0;
      std::string copy(body);
      value = std::strtod(copy.c_str(), nullptr);
    } else if (ec != std::errc()) {
      return std::nullopt;
    }
    if (end != body.data() + body.size()) return std::nullopt;
  }
  if (std::isnan(value)) return std::numeric_limits<double>::quiet_NaN();
  return negative ? -value : value;
}

// The extra mantissa bits after the NUL, applied the way Ruby's loader applies them:
// the leading 37 bits of the decimal value are kept, then each group of up to four bytes
// adds the next bits below them.
double refine_with_mantissa(double d, std::string_view extra) {
  constexpr int kDecimalBits = 37;
  constexpr long kGroupBytes = 4;
  const bool negative = d < 0;
  int exponent = 0;
  double mantissa = 0;
  std::modf(std::ldexp(std::frexp(std::fabs(d), &exponent), kDecimalBits), &mantissa);
  long left = static_cast<long>(extra.size());
  size_t at = 0;
  int shift = 0;
  do {
    unsigned long group = 0;
    const long take = left < kGroupBytes ? left : kGroupBytes;
    for (long k = 0; k < take; ++k) group = (group << 8) | static_cast<unsigned char>(extra[at++]);
    shift -= static_cast<int>(8 * take);
    mantissa += std::ldexp(static_cast<double>(group), shift);
  } while ((left -= kGroupBytes) > 0);
  const double result = std::ldexp(mantissa, exponent - kDecimalBits);
  return negative ? -result : result;
}

}  // namespace

std::optional<double> read_float_text(std::string_view bytes) {
  const auto nul = bytes.find('\0');
  if (nul == std::string_view::npos) {
    if (!is_valid_utf8(bytes)) return std::nullopt;
    return parse_decimal(bytes);
  }
  const std::string_view text = bytes.substr(0, nul);
  if (!is_valid_utf8(text)) return std::nullopt;
  const auto value = parse_decimal(text);
  if (!value) return std::nullopt;
  const std::string_view extra = bytes.substr(nul + 1);
  if (extra.empty() || !std::isfinite(*value)) return value;
  return refine_with_mantissa(*value, extra);
}

std::string write_float_text(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char buffer[400];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (ec != std::errc()) return "0";  // cannot happen: the buffer holds the longest fixed text
  return std::string(buffer, end);
}

}  // namespace velk::rvpacker
