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

// Runs the named command synchronously and answers its JSON value or an error text.
// A name that is not a command answers "Command <name> not found". Never throws. Calls share
// nothing, so the shell runs several at once on its threads (keeping `command_order`).
Result<CommandAnswer> handle_command(std::string_view name, const CommandPayload& payload, DesktopServices& desktop);

// The same with the process's environment, working folder and executable given.
Result<CommandAnswer> handle_command(std::string_view name, const CommandPayload& payload, DesktopServices& desktop,
                                     const HostEnvironment& host);

}  // namespace velk::commands
