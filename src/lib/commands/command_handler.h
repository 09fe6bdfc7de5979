#pragma once
// The program's own commands, picked by name; the shell's command channel calls this.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/commands/desktop_services.h"
#include "rvpacker/result.h"

namespace velk::commands {

// What a command request carried: a JSON value (normally an object of arguments),
// or raw bytes, which no command of this program accepts.
using CommandPayload = std::variant<nlohmann::json, std::vector<uint8_t>>;

// Runs the named command synchronously and answers its JSON value or an error text.
// Never throws.
Result<nlohmann::json> handle_command(std::string_view name, const CommandPayload& payload,
                                      DesktopServices& desktop);

}  // namespace velk::commands
