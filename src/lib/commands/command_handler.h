#pragma once
// The program's own commands, picked by name; the shell's command channel calls this.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/result.h"
#include "lib/commands/desktop_services.h"
#include "lib/commands/host_environment.h"

namespace velk::commands {

// What a command request carried: a JSON value (normally an object of arguments),
// or raw bytes, which no command of this program accepts.
using CommandPayload = std::variant<nlohmann::json, std::vector<uint8_t>>;

// A command's answer. Records keep their fields in the order they were written, so the
// answer is an ordered JSON value; `.dump()` gives the compact text for the page.
using CommandAnswer = nlohmann::ordered_json;

// An answer whose JSON text the command wrote itself (a large one, written straight from its
// values rather than through a tree), sent as it is: an object of this one key, which no record
// that a command answers has.
inline constexpr char kWrittenJsonKey[] = "\x01written-json";

inline CommandAnswer written_json_answer(std::string json_text) {
  CommandAnswer answer = CommandAnswer::object();
  answer[kWrittenJsonKey] = std::move(json_text);
  return answer;
}

// That text, when `answer` is such an answer (the caller may move it out); else nothing.
inline std::string* written_json_text(CommandAnswer& answer) {
  if (!answer.is_object() || answer.size() != 1) return nullptr;
  const auto it = answer.find(kWrittenJsonKey);
  return it != answer.end() && it->is_string() ? &it->template get_ref<std::string&>() : nullptr;
}

// Runs the named command synchronously and answers its JSON value or an error text.
// A name that is not a command answers "Command <name> not found". Never throws. Calls share
// nothing, so the shell runs several at once on its threads (keeping `command_order`).
Result<CommandAnswer> handle_command(std::string_view name, const CommandPayload& payload, DesktopServices& desktop);

// The same with the process's environment, working folder and executable given.
Result<CommandAnswer> handle_command(std::string_view name, const CommandPayload& payload, DesktopServices& desktop,
                                     const HostEnvironment& host);

}  // namespace velk::commands
