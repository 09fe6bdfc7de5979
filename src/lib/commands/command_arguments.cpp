/*
 * Takes named text arguments out of a call's payload and words the failures. The required reader
 * is built on the optional one: that one checks the payload's form and the value's kind, and the
 * required reader then turns an absent value into an error. Argument failures share one sentence
 * pattern that names the key and the command.
 */
#include "lib/commands/command_arguments.h"

#include <charconv>
#include <cmath>

namespace velk::commands {
namespace {

// Shortest round-trip digits, written out without an exponent and always with a
// decimal point (1000.0, 0.0001, 1.5).
std::string float_text(double value) {
  char buffer[64];
  // The value must be finite, as the text is split at the exponent's e. The longest shortest-form
  // double has 24 characters, well within the buffer.
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  if (ec != std::errc()) return std::to_string(value);
  const std::string sci(buffer, end);
  const size_t e = sci.find('e');
  std::string mantissa = sci.substr(0, e);
  const int exponent = std::stoi(sci.substr(e + 1));
  const bool negative = !mantissa.empty() && mantissa[0] == '-';
  if (negative) mantissa.erase(0, 1);
  std::string digits;
  for (char c : mantissa) {
    if (c != '.') digits += c;
  }
  // digits = d0 d1 d2 ...; the value is 0.d0d1d2... * 10^(exponent + 1).
  const int point = exponent + 1;
  // For 0.0001 the text 1e-04 gives digits 1 and point -3, so three zeros follow "0." and the 1
  // comes last. For 1000.0, 1e+03 gives point 4, so three zeros are added before ".0". For 1.5,
  // 1.5e+00 gives digits 15 and point 1, which splits them.
  std::string out;
  if (point <= 0) {
    out = "0." + std::string(static_cast<size_t>(-point), '0') + digits;
  } else if (static_cast<size_t>(point) >= digits.size()) {
    out = digits + std::string(static_cast<size_t>(point) - digits.size(), '0') + ".0";
  } else {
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
    case Kind::number_unsigned:
      return "integer `" + std::to_string(value.get<uint64_t>()) + "`";
    case Kind::number_integer:
      return "integer `" + std::to_string(value.get<int64_t>()) + "`";
    case Kind::number_float:
      return "floating point `" + float_text(value.get<double>()) + "`";
    // Dumping it as JSON adds the quotes and escapes; bytes that are not UTF-8 are replaced, where
    // the default handler would throw.
    case Kind::string:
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

Result<std::string> ArgumentReader::text(std::string_view key) const {
  auto value = optional_text(key);
  if (!value) return fail(value.take_error());
  // A bytes payload has already failed above, so the JSON can be taken from the variant without a
  // check.
  if (!value->has_value()) {
    // Either the key is missing or it holds null.
    const auto& object = std::get<nlohmann::json>(payload_);
    if (object.is_object() && object.contains(key)) {
      return invalid(key, "invalid type: null, expected a string");
    }
    return invalid(key, "command " + std::string(command_) + " missing required key " + std::string(key));
  }
  return std::move(**value);
}

Result<std::optional<std::string>> ArgumentReader::optional_text(std::string_view key) const {
  // Even an optional argument fails on a bytes payload, which has no keys.
  if (!std::holds_alternative<nlohmann::json>(payload_)) {
    return invalid(key, "command " + std::string(command_) + " expected a value for key " + std::string(key) +
                            " but the IPC call used a bytes payload");
  }
  const auto& object = std::get<nlohmann::json>(payload_);
  // JSON that is not an object counts as having no arguments.
  if (!object.is_object()) return std::optional<std::string>{};
  const auto found = object.find(key);
  if (found == object.end() || found->is_null()) return std::optional<std::string>{};
  if (!found->is_string()) {
    return invalid(key, "invalid type: " + describe_json_value(*found) + ", expected a string");
  }
  return std::optional<std::string>{found->get<std::string>()};
}

}  // namespace velk::commands
