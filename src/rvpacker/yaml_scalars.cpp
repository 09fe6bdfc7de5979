/*
 * Turns the text of a YAML scalar into a typed Value. Plain scalars enter through resolve_plain,
 * which asks resolve_plain_other for a null, boolean or number and keeps the text as a string only
 * when that returns nothing. Tagged scalars enter through standard_scalar, which uses the same
 * matchers but lets the tag pick the type, so a text that does not fit is an error instead of a
 * string. The matchers test the whole text, share no state and report a mismatch as nullopt, which
 * is what lets callers chain them.
 */
#include "rvpacker/yaml_scalars.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>

namespace velk::yaml {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Case counts: "NULL" is null but "nULL" is not. Empty text is null too, so a !!null tag with
// nothing after it is accepted.
bool is_null_word(std::string_view s) { return s.empty() || s == "~" || s == "null" || s == "Null" || s == "NULL"; }

std::optional<bool> core_bool(std::string_view s) {
  if (s == "true" || s == "True" || s == "TRUE") return true;
  if (s == "false" || s == "False" || s == "FALSE") return false;
  return std::nullopt;
}

// Decimal text of a float that from_chars reports out of range: the decimal
// exponent of the first significant digit tells overflow (inf) from underflow (0).
double out_of_range_float(std::string_view s, bool negative) {
  long digits_before_point = 0;
  long leading_zeros_after_point = 0;
  bool seen_significant = false;
  bool after_point = false;
  size_t i = 0;
  for (; i < s.size() && s[i] != 'e' && s[i] != 'E'; ++i) {
    char c = s[i];
    if (c == '.') {
      after_point = true;
    } else if (!seen_significant && c == '0') {
      if (after_point) ++leading_zeros_after_point;
    } else {
      if (!after_point) ++digits_before_point;
      seen_significant = true;
    }
  }
  long exponent = 0;
  if (i < s.size()) {
    ++i;
    bool exp_negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) exp_negative = s[i++] == '-';
    for (; i < s.size(); ++i) {
      // Digits are ignored once the exponent has reached 1'000'000'000, so a long run of them
      // cannot keep growing it; the sign of the sum below is all that matters.
      if (exponent < 1'000'000'000) exponent = exponent * 10 + (s[i] - '0');
    }
    if (exp_negative) exponent = -exponent;
  }
  // 1e400 gives 1 + 400 = 401, hence infinity; 0.001e-400 gives -2 - 400 = -402, hence zero. With
  // no nonzero digit the magnitude is -1, so the result is zero whatever the exponent says.
  long magnitude =
      seen_significant ? (digits_before_point > 0 ? digits_before_point : -leading_zeros_after_point) + exponent : -1;
  double result = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  return negative ? -result : result;
}

// `s` is already known to match the decimal float (or integer) pattern.
double decimal_to_double(std::string_view s) {
  bool negative = false;
  // from_chars takes no leading plus, so the sign is removed first and applied to the result.
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  double value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) return out_of_range_float(s, negative);
  if (ec != std::errc() || end != s.data() + s.size()) return std::numeric_limits<double>::quiet_NaN();
  return negative ? -value : value;
}

// [-+]?[0-9]+
std::optional<Value> decimal_integer(std::string_view text) {
  std::string_view s = text;
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  uint64_t magnitude = 0;
  bool overflow = false;
  for (char c : s) {
    // The scan goes on after an overflow because a later non-digit must still reject the text.
    if (!is_digit(c)) return std::nullopt;
    uint64_t d = static_cast<uint64_t>(c - '0');
    // Tests magnitude * 10 + d > UINT64_MAX without computing it. At 1844674407370955161 a next
    // digit of 5 still fits, giving UINT64_MAX exactly, while a 6 overflows.
    if (magnitude > (UINT64_MAX - d) / 10) overflow = true;
    if (!overflow) magnitude = magnitude * 10 + d;
  }
  if (!negative && !overflow) return Value(magnitude);
  // "-0" becomes the same unsigned zero as "0", so a NegInt made here is always below zero.
  if (negative && !overflow && magnitude == 0) return Value(uint64_t{0});
  // The magnitude 2^63 has no positive int64_t counterpart to negate, so it maps to INT64_MIN
  // directly.
  if (negative && !overflow && magnitude <= uint64_t{1} << 63) {
    return Value(NegInt{magnitude == uint64_t{1} << 63 ? INT64_MIN : -static_cast<int64_t>(magnitude)});
  }
  // Beyond 64 bits: the nearest float.
  return Value(decimal_to_double(text));
}

// 0x[0-9a-fA-F]+ or 0o[0-7]+
std::optional<Value> prefixed_integer(std::string_view s) {
  // At least one digit must follow the prefix, and no sign may precede it: "0x" and "-0x10" are
  // both refused.
  if (s.size() < 3 || s[0] != '0' || (s[1] != 'x' && s[1] != 'o')) return std::nullopt;
  const int base = s[1] == 'x' ? 16 : 8;
  uint64_t value = 0;
  double wide = 0;  // used once the value no longer fits 64 bits
  bool overflow = false;
  for (char c : s.substr(2)) {
    int d = hex_digit(c);
    if (d < 0 || d >= base) return std::nullopt;
    // The digit that would overflow is not lost: wide takes over the value so far and the digit is
    // added below. For 0x10000000000000000 the switch comes at 2^60 with the last zero, and wide
    // ends as 2^64.
    if (!overflow && value > (UINT64_MAX - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base)) {
      overflow = true;
      wide = static_cast<double>(value);
    }
    if (overflow) {
      wide = wide * base + d;
    } else {
      value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    }
  }
  return overflow ? Value(wide) : Value(value);
}

// [-+]?(\.[0-9]+|[0-9]+(\.[0-9]*)?)([eE][-+]?[0-9]+)?
bool is_decimal_float(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t int_digits = 0;
  while (i < s.size() && is_digit(s[i])) ++i, ++int_digits;
  size_t frac_digits = 0;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && is_digit(s[i])) ++i, ++frac_digits;
    // A lone "." needs a digit on one side: "1." and ".5" pass, "." does not.
    if (int_digits == 0 && frac_digits == 0) return false;
  } else if (int_digits == 0) {
    return false;
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t exp_digits = 0;
    while (i < s.size() && is_digit(s[i])) ++i, ++exp_digits;
    if (exp_digits == 0) return false;
  }
  return i == s.size();
}

std::optional<double> special_float(std::string_view s) {
  std::string_view body = s;
  bool negative = false;
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
    negative = body[0] == '-';
    body.remove_prefix(1);
  }
  if (body == ".inf" || body == ".Inf" || body == ".INF") {
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  }
  // Compared with the signed text, not body, so "-.nan" is no float and a plain one stays a
  // string.
  if (s == ".nan" || s == ".NaN" || s == ".NAN") return std::numeric_limits<double>::quiet_NaN();
  return std::nullopt;
}

std::optional<Value> core_number(std::string_view s) {
  // Integers go first because is_decimal_float also matches "12", which would otherwise turn into
  // a double.
  if (auto v = decimal_integer(s)) return v;
  if (auto v = prefixed_integer(s)) return v;
  if (is_decimal_float(s)) return Value(decimal_to_double(s));
  if (auto d = special_float(s)) return Value(*d);
  return std::nullopt;
}

}  // namespace

std::optional<Value> resolve_plain_other(std::string_view text) {
  if (text.empty()) return Value(Null{});
  // Most plain scalars are words: skip the pattern checks for them.
  const char c = text[0];
  // This list must cover the first character of each text accepted by is_null_word, core_bool and
  // core_number. A new word starting with another letter would never be recognised until its
  // letter is added here.
  const bool may_be_special = is_digit(c) || c == '-' || c == '+' || c == '.' || c == '~' || c == 'n' || c == 'N' ||
                              c == 't' || c == 'T' || c == 'f' || c == 'F';
  if (!may_be_special) return std::nullopt;
  if (is_null_word(text)) return Value(Null{});
  if (auto b = core_bool(text)) return Value(*b);
  return core_number(text);
}

Value resolve_plain(std::string&& text) {
  // The text is moved only after this check has failed, as resolve_plain_other reads it through a
  // view.
  if (auto other = resolve_plain_other(text)) return std::move(*other);
  return Value(std::move(text));
}

Result<Value> standard_scalar(std::string_view name, std::string&& text) {
  // Holds text by reference, so it has to be called before text is moved from; the branches that
  // use it do not move it.
  auto invalid = [&](const char* kind) { return fail("invalid " + std::string(kind) + " value \"" + text + "\""); };
  if (name == "str") return Value(std::move(text));
  if (name == "null") {
    if (is_null_word(text)) return Value(Null{});
    return invalid("!!null");
  }
  if (name == "bool") {
    if (auto b = core_bool(text)) return Value(*b);
    // The older YAML booleans, which an explicit tag makes unambiguous.
    static const char* const kTrue[] = {"y", "Y", "yes", "Yes", "YES", "on", "On", "ON"};
    static const char* const kFalse[] = {"n", "N", "no", "No", "NO", "off", "Off", "OFF"};
    for (const char* w : kTrue)
      if (text == w) return Value(true);
    for (const char* w : kFalse)
      if (text == w) return Value(false);
    return invalid("!!bool");
  }
  if (name == "int") {
    if (auto v = decimal_integer(text)) return std::move(*v);
    if (auto v = prefixed_integer(text)) return std::move(*v);
    return invalid("!!int");
  }
  if (name == "float") {
    // A whole number is admitted and becomes a double, so "12" gives 12.0, but the 0x and 0o forms
    // are refused.
    if (is_decimal_float(text)) return Value(decimal_to_double(text));
    if (auto d = special_float(text)) return Value(*d);
    return invalid("!!float");
  }
  // The payload is kept as written, not decoded. Names not handled above are likewise kept as a
  // tagged string, under "!!" plus the name, and are not an error.
  if (name == "binary") return Value::tagged("!binary", Value(std::move(text)));
  return Value::tagged("!!" + std::string(name), Value(std::move(text)));
}

}  // namespace velk::yaml
