#pragma once
// Reads a call's arguments from its JSON object, with the failure texts the page receives
// for a missing key, a value of the wrong JSON kind or a call that carried raw bytes.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace velk {

class ArgumentReader {
 public:
  // `args` is normally an object; any other value reads as one without keys.
  ArgumentReader(std::string_view command, const nlohmann::json& args) : command_(command), args_(&args) {}
  // A call that carried raw bytes: every read fails.
  static ArgumentReader for_bytes_payload(std::string_view command) { return ArgumentReader(command); }

  Result<std::string> text(std::string_view key) const;
  // Missing or null gives nothing.
  Result<std::optional<std::string>> optional_text(std::string_view key) const;
  Result<std::optional<bool>> optional_flag(std::string_view key) const;
  Result<std::vector<std::string>> texts(std::string_view key) const;
  // Missing or null gives an empty object.
  Result<nlohmann::json> optional_object(std::string_view key) const;

 private:
  explicit ArgumentReader(std::string_view command) : command_(command), args_(nullptr) {}

  // The value under `key`, nothing when missing, or the failure for a bytes payload.
  Result<const nlohmann::json*> find(std::string_view key) const;
  Err<std::string> invalid(std::string_view key, std::string_view reason) const;
  Err<std::string> missing(std::string_view key) const;
  Err<std::string> wrong_type(std::string_view key, const nlohmann::json& value, std::string_view expected) const;

  std::string command_;
  const nlohmann::json* args_;
};

// "invalid args `<key>` for command `<command>`: <reason>", the failure text of one argument.
std::string invalid_args_text(std::string_view key, std::string_view command, std::string_view reason);

// How a JSON value is named in a wrong-kind failure: "null", "boolean `true`",
// "integer `5`", "floating point `1.5`", "string \"x\"", "sequence", "map".
std::string describe_json_value(const nlohmann::json& value);

}  // namespace velk
