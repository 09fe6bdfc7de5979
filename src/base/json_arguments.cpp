/*
 * Turns a call's JSON arguments into C++ values, or into a failure text naming the key and the
 * command. The typed reads all go through find, which tells apart a failure, a null pointer for a
 * missing key and a pointer to the value. Each read then decides what missing and null mean, and
 * checks the JSON kind before taking the value, since nlohmann's get throws on a mismatch. The
 * reader holds a pointer to the arguments, not a copy, so they must outlive it.
 */
#include "base/json_arguments.h"

#include <charconv>
#include <cmath>

namespace velk {
namespace {

// Shortest round-trip digits, written out without an exponent and always with a
// decimal point (1000.0, 0.0001, 1.5).
std::string float_text(double value) {
  char buffer[64];
  // Without a precision, to_chars gives the fewest digits that read back as the same value; 1500
  // becomes "1.5e+03".
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  if (ec != std::errc()) return std::to_string(value);
  const std::string sci(buffer, end);
  const size_t e = sci.find('e');
  std::string mantissa = sci.substr(0, e);
  // stoi takes the sign and the leading zero, so "+03" gives 3.
  const int exponent = std::stoi(sci.substr(e + 1));
  // The sign is set aside so that digits holds digits alone, and is put back at the end; negative
  // zero thus gives "-0.0".
  const bool negative = !mantissa.empty() && mantissa[0] == '-';
  if (negative) mantissa.erase(0, 1);
  std::string digits;
  for (char c : mantissa) {
    if (c != '.') digits += c;
  }
  // digits = d0 d1 d2 ...; the value is 0.d0d1d2... * 10^(exponent + 1).
  const int point = exponent + 1;
  std::string out;
  if (point <= 0) {
    // 0.0001 is "1e-04": point is -3, so three zeros go before the "1".
    out = "0." + std::string(static_cast<size_t>(-point), '0') + digits;
  } else if (static_cast<size_t>(point) >= digits.size()) {
    // 1000 is "1e+03": digits is "1" and point is 4, so three zeros and ".0" follow.
    out = digits + std::string(static_cast<size_t>(point) - digits.size(), '0') + ".0";
  } else {
    // 12.5 is "1.25e+01": digits is "125" and point is 2, which splits it into "12" and "5".
    out = digits.substr(0, static_cast<size_t>(point)) + "." + digits.substr(static_cast<size_t>(point));
  }
  return negative ? "-" + out : out;
}

}  // namespace

std::string describe_json_value(const nlohmann::json& value) {
  using Kind = nlohmann::json::value_t;
  switch (value.type()) {
    case Kind::null:
      return "null";
    case Kind::boolean:
      return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    // nlohmann's parser stores integers without a minus sign as unsigned; reading them as such
    // keeps values above the signed range, up to 18446744073709551615.
    case Kind::number_unsigned:
      return "integer `" + std::to_string(value.get<uint64_t>()) + "`";
    case Kind::number_integer:
      return "integer `" + std::to_string(value.get<int64_t>()) + "`";
    case Kind::number_float:
      return "floating point `" + float_text(value.get<double>()) + "`";
    case Kind::string:
      // dump adds the quotes and escapes; with the replace handler, invalid UTF-8 becomes U+FFFD
      // instead of throwing while a failure is being reported.
      return "string " +
             nlohmann::json(value.get<std::string>()).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    case Kind::array:
      return "sequence";
    case Kind::object:
      return "map";
    case Kind::binary:
      return "byte array";
    case Kind::discarded:
      break;
  }
  return "value";
}

std::string invalid_args_text(std::string_view key, std::string_view command, std::string_view reason) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: " + std::string(reason);
}

Err<std::string> ArgumentReader::invalid(std::string_view key, std::string_view reason) const {
  return fail(invalid_args_text(key, command_, reason));
}

Err<std::string> ArgumentReader::missing(std::string_view key) const {
  // Key and command both appear twice: "invalid args `path` for command `open`: command open
  // missing required key path".
  return invalid(key, "command " + command_ + " missing required key " + std::string(key));
}

Err<std::string> ArgumentReader::wrong_type(std::string_view key, const nlohmann::json& value,
                                            std::string_view expected) const {
  return invalid(key, "invalid type: " + describe_json_value(value) + ", expected " + std::string(expected));
}

Result<const nlohmann::json*> ArgumentReader::find(std::string_view key) const {
  if (!args_) {
    return invalid(key, "command " + command_ + " expected a value for key " + std::string(key) +
                            " but the IPC call used a bytes payload");
  }
  // A success holding a null pointer means "no such key", so callers test the result first and the
  // pointer second.
  if (!args_->is_object()) return static_cast<const nlohmann::json*>(nullptr);
  const auto it = args_->find(key);
  // Points into the caller's JSON, so it holds only while that value stays unchanged.
  return it == args_->end() ? nullptr : &*it;
}

Result<std::string> ArgumentReader::text(std::string_view key) const {
  auto found = find(key);
  if (!found) return fail(found.take_error());
  if (!*found) return missing(key);
  // A null under a required key is present, not missing, and fails as "invalid type: null,
  // expected a string".
  if (!(*found)->is_string()) return wrong_type(key, **found, "a string");
  return (*found)->get<std::string>();
}

Result<std::optional<std::string>> ArgumentReader::optional_text(std::string_view key) const {
  auto found = find(key);
  if (!found) return fail(found.take_error());
  // The pointer is tested first, as a missing key leaves nothing to ask is_null of.
  if (!*found || (*found)->is_null()) return std::optional<std::string>{};
  if (!(*found)->is_string()) return wrong_type(key, **found, "a string");
  return std::optional<std::string>{(*found)->get<std::string>()};
}

Result<std::optional<bool>> ArgumentReader::optional_flag(std::string_view key) const {
  auto found = find(key);
  if (!found) return fail(found.take_error());
  if (!*found || (*found)->is_null()) return std::optional<bool>{};
  // Nothing is converted: 1 or "true" fails as the wrong kind.
  if (!(*found)->is_boolean()) return wrong_type(key, **found, "a boolean");
  return std::optional<bool>{(*found)->get<bool>()};
}

Result<std::vector<std::string>> ArgumentReader::texts(std::string_view key) const {
  auto found = find(key);
  if (!found) return fail(found.take_error());
  if (!*found) return missing(key);
  if (!(*found)->is_array()) return wrong_type(key, **found, "a sequence");
  std::vector<std::string> out;
  for (const nlohmann::json& item : **found) {
    // One wrong item fails the whole list, and the text describes that item: ["a", 5] reports
    // integer `5` under the list's key. An empty array gives an empty vector.
    if (!item.is_string()) return wrong_type(key, item, "a string");
    out.push_back(item.get<std::string>());
  }
  return out;
}

Result<nlohmann::json> ArgumentReader::optional_object(std::string_view key) const {
  auto found = find(key);
  if (!found) return fail(found.take_error());
  if (!*found || (*found)->is_null()) return nlohmann::json::object();
  if (!(*found)->is_object()) return wrong_type(key, **found, "a map");
  // Returns a copy, which the caller may change or keep apart from the arguments.
  return **found;
}

}  // namespace velk
