#pragma once
// Reads a command's arguments out of the call's payload, with the failure texts the page
// receives for a missing key, a value of the wrong JSON kind or a bytes payload.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "lib/commands/command_handler.h"
#include "rvpacker/result.h"

namespace velk::commands {

class ArgumentReader {
 public:
  ArgumentReader(std::string_view command, const CommandPayload& payload) : command_(command), payload_(payload) {}

  // A required text argument.
  Result<std::string> text(std::string_view key) const;
  // An optional text argument: a missing key or JSON null gives none.
  Result<std::optional<std::string>> optional_text(std::string_view key) const;

 private:
  Err<std::string> invalid(std::string_view key, std::string_view reason) const;

  std::string_view command_;
  const CommandPayload& payload_;
};

// "invalid args `<key>` for command `<command>`: <reason>", the failure text of one argument.
std::string invalid_args_text(std::string_view key, std::string_view command, std::string_view reason);

// How a JSON value is named in a wrong-kind failure: "null", "boolean `true`",
// "integer `5`", "floating point `1.5`", "string \"x\"", "sequence", "map".
std::string describe_json_value(const nlohmann::json& value);

}  // namespace velk::commands
