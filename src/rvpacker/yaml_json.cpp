/*
 * Writes a YAML value as JSON by walking it recursively and appending to one string.
 * append_value_json picks the form by kind and hands floats, mappings and tagged values to
 * helpers, which call it again for what they contain. Keys go through key_name, which follows
 * JavaScript's number spelling, and names that could collide are checked per mapping. The tag mode
 * is passed down unchanged, and the first failure returns through every level, leaving the string
 * partly written.
 */
#include "rvpacker/yaml_json.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <type_traits>
#include <unordered_set>

#include "base/json_string.h"

namespace velk::yaml {

namespace {

using yaml::Mapping;
using yaml::NegInt;
using yaml::Null;
using yaml::Sequence;
using yaml::Tagged;
using yaml::Value;

// The shortest digits that read back as `number` (finite, not zero, positive) and the place of
// the decimal point: number = 0.digits × 10^point.
struct Digits {
  // For 1.5e300 the digits are "15" and the point is 301.
  std::string digits;
  int point = 0;
};

// Takes the shortest scientific form apart: 123e-9 is written as 1.23e-07, which gives the digits
// "123" and the point -6.
Digits shortest_digits(double number) {
  char buffer[64];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::scientific);
  const std::string_view text(buffer, static_cast<size_t>(written.ptr - buffer));
  const size_t e = text.find('e');
  Digits out;
  for (char c : text.substr(0, e)) {
    if (c != '.') out.digits += c;
  }
  // The scientific form has one digit before its point while Digits has none, hence the 1 added to
  // the exponent.
  out.point = std::atoi(std::string(text.substr(e + 1)).c_str()) + 1;
  return out;
}

// JSON's own form: anything JSON.parse reads back as the same number. Without tags, only a number
// the page's readers take as JSON-safe.
Status<> append_float(std::string& out, double number, JsonTags tags) {
  // Comparing with 0 cannot tell -0 from 0, so the sign bit decides.
  if (tags == JsonTags::kLeftOut && (!std::isfinite(number) || (number == 0 && std::signbit(number)))) {
    return fail("a NaN, an infinity or -0 has no plain JSON form");
  }
  if (std::isnan(number)) {
    // The same form that append_tagged gives a "!!float"-tagged ".nan", so a reader has one case
    // to handle.
    out += R"({"!":"!!float","!inner":".nan"})";
  } else if (std::isinf(number)) {
    // JSON has no infinity, but 1e999 exceeds the range of a double and is read as one.
    out += number > 0 ? "1e999" : "-1e999";
  } else {
    // Without a format argument to_chars gives the shortest text that reads back equal, so 1.0
    // becomes "1" and -0.0 becomes "-0".
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, number);
    out.append(buffer, written.ptr);
  }
  return Ok{};
}

// Distinct keys of one kind have distinct names: texts, or whole numbers JSON names exactly. Keys
// of several kinds (1 and "1", a tagged "a" and "a") may share a name.
bool names_are_distinct(const Mapping& mapping) {
  // Both flags start true and each key can clear them; once both are down the kinds are mixed, or
  // a key is neither a text nor a small enough integer.
  bool texts = true;
  bool integers = true;
  for (const auto& [key, value] : mapping.entries()) {
    texts = texts && key.is<std::string>();
    const auto* u = key.get<uint64_t>();
    const auto* n = key.get<NegInt>();
    // Beyond 2^53 neighbours share a name: 2^53 + 1 rounds to the double 9007199254740992, which
    // is also the name of 2^53.
    integers = integers && ((u && *u <= (uint64_t{1} << 53)) || (n && n->value >= -(int64_t{1} << 53)));
    if (!texts && !integers) return false;
  }
  return true;
}

// Writes the entries without the braces. A tagged mapping passes first as false, because its tag
// already stands in the object and the next entry needs a comma.
Status<> append_entries(std::string& out, const Mapping& mapping, bool first, JsonTags tags) {
  std::unordered_set<std::string> names;
  // A lone key cannot collide, and names known to be distinct need no set, which spares the usual
  // mapping a copy of every key.
  const bool check = mapping.size() > 1 && !names_are_distinct(mapping);
  for (const auto& [key, value] : mapping.entries()) {
    if (!first) out += ',';
    first = false;
    auto name = key_name(key, tags);
    if (!name) return fail(name.take_error());
    if (check && !names.insert(*name).second) {
      return fail("two keys of a mapping have the same name, which the page's values cannot tell apart");
    }
    append_json_string(out, *name);
    out += ':';
    if (auto written = append_value_json(out, value, tags); !written) return written;
  }
  return Ok{};
}

// With tags kept, "!foo [1]" becomes {"!":"!foo","!inner":[1]}, while a tagged mapping puts its
// entries straight after the tag. With tags left out the inner value stands alone.
Status<> append_tagged(std::string& out, const Tagged& tagged, JsonTags tags) {
  if (tags == JsonTags::kLeftOut) {
    const auto* text = tagged.inner->get<std::string>();
    // The inner text would otherwise pass as the plain string ".nan", though it stands for a
    // number.
    if (text && is_tagged_nan(tagged.tag, *text)) return fail("a NaN has no plain JSON form");
    return append_value_json(out, *tagged.inner, tags);
  }
  open_tagged_json(out, tagged.tag);
  if (const auto* mapping = tagged.inner->get<Mapping>()) {
    if (auto written = append_entries(out, *mapping, false, tags); !written) return written;
  } else {
    append_inner_key(out);
    if (auto written = append_value_json(out, *tagged.inner, tags); !written) return written;
  }
  // Closes the brace that open_tagged_json left open.
  out += '}';
  return Ok{};
}

}  // namespace

// A key of the file as the page names it, with one more "!" in front of a leading one where tags
// are kept.
Result<std::string> key_name(const Value& key, JsonTags tags) {
  // The key's own tag is dropped, so a tagged and an untagged "a" get one name; append_entries
  // catches that.
  const Value& bare = key.untagged();
  if (const auto* text = bare.get<std::string>()) return text_key_name(*text, tags);
  std::string name;
  if (const auto* u = bare.get<uint64_t>()) {
    // A larger integer is named as the double it rounds to: 18446744073709551615 becomes
    // "18446744073709552000".
    name = *u <= (uint64_t{1} << 53) ? std::to_string(*u) : javascript_number_text(static_cast<double>(*u));
  } else if (const auto* n = bare.get<NegInt>()) {
    name = n->value >= -(int64_t{1} << 53) ? std::to_string(n->value)
                                           : javascript_number_text(static_cast<double>(n->value));
  } else if (const auto* d = bare.get<double>()) {
    name = javascript_number_text(*d);
  } else if (const auto* b = bare.get<bool>()) {
    name = *b ? "true" : "false";
  } else if (!bare.is<Null>()) {
    return fail("a mapping key is a collection, which the page's values cannot name");
  }
  // A null key sets nothing above and so keeps the empty name.
  return name;
}

std::string text_key_name(std::string_view text, JsonTags tags) {
  std::string name;
  name.reserve(text.size() + 1);
  // "!inner" becomes "!!inner" and cannot meet the reserved key; without tags nothing is reserved.
  if (tags == JsonTags::kKept && !text.empty() && text[0] == '!') name += '!';
  name += text;
  return name;
}

bool is_tagged_nan(std::string_view tag, std::string_view inner) { return tag == "!!float" && inner == ".nan"; }

void open_tagged_json(std::string& out, std::string_view tag) {
  out += R"({")";
  out += kTagKey;
  out += R"(":)";
  append_json_string(out, tag);
}

void append_inner_key(std::string& out) {
  out += R"(,")";
  out += kInnerKey;
  out += R"(":)";
}

// The order of the tests matters: shortest_digits needs a finite number other than zero, so those
// cases leave first. Zero of either sign is "0".
std::string javascript_number_text(double number) {
  if (std::isnan(number)) return "NaN";
  if (number == 0) return "0";
  if (std::isinf(number)) return number > 0 ? "Infinity" : "-Infinity";
  const std::string sign = number < 0 ? "-" : "";
  const Digits d = shortest_digits(std::fabs(number));
  const int k = static_cast<int>(d.digits.size());
  const int n = d.point;
  // Here k is the count of digits and n the place of the point. 1e20 has k = 1 and n = 21 and gets
  // 20 zeros; 1e21 has n = 22 and falls through to the exponent form.
  if (k <= n && n <= 21) return sign + d.digits + std::string(static_cast<size_t>(n - k), '0');
  if (0 < n && n <= 21) return sign + d.digits.substr(0, static_cast<size_t>(n)) + "." + d.digits.substr(n);
  // For 1e-6 n is -5, so five zeros go between "0." and the 1.
  if (-6 < n && n <= 0) return sign + "0." + std::string(static_cast<size_t>(-n), '0') + d.digits;
  // 123e-9 has n = -6 and ends here as "1.23e-7".
  const int exponent = n - 1;
  const std::string power = std::string(exponent < 0 ? "e-" : "e+") + std::to_string(std::abs(exponent));
  if (k == 1) return sign + d.digits + power;
  return sign + d.digits.substr(0, 1) + "." + d.digits.substr(1) + power;
}

Status<> append_value_json(std::string& out, const Value& value, JsonTags tags) {
  return std::visit(
      [&](const auto& v) -> Status<> {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, Null>) {
          out += "null";
        } else if constexpr (std::is_same_v<T, bool>) {
          out += v ? "true" : "false";
        } else if constexpr (std::is_same_v<T, uint64_t>) {
          // Values keep all their digits even above 2^53, unlike keys, which are rounded.
          out += std::to_string(v);
        } else if constexpr (std::is_same_v<T, NegInt>) {
          out += std::to_string(v.value);
        } else if constexpr (std::is_same_v<T, double>) {
          return append_float(out, v, tags);
        } else if constexpr (std::is_same_v<T, std::string>) {
          append_json_string(out, v);
        } else if constexpr (std::is_same_v<T, Sequence>) {
          out += '[';
          for (size_t i = 0; i < v.size(); ++i) {
            if (i > 0) out += ',';
            if (auto written = append_value_json(out, v[i], tags); !written) return written;
          }
          out += ']';
        } else if constexpr (std::is_same_v<T, Mapping>) {
          out += '{';
          if (auto written = append_entries(out, v, true, tags); !written) return written;
          out += '}';
        } else {
          // Tagged is the one kind left for this branch; a kind added to Value needs a branch of
          // its own before it.
          return append_tagged(out, v, tags);
        }
        return Ok{};
      },
      value.v);
}

}  // namespace velk::yaml
