#include "lib/commands/command_handler.h"

namespace velk::commands {

// Placeholder: the command table lands with the project command service.
Result<nlohmann::json> handle_command(std::string_view name, const CommandPayload&, DesktopServices&) {
  return fail("Command " + std::string(name) + " not found");
}

}  // namespace velk::commands
