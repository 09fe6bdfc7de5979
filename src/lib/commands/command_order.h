#pragma once
// How a command call may run beside other calls: the shell runs the commands on several
// threads and keeps these rules.
#include <string>
#include <string_view>
#include <variant>

#include "lib/commands/command_handler.h"

namespace velk::commands {

// Side by side with any other call.
struct AnyOrder {};
// After every earlier call that names the same file, in the order the calls came.
struct FileOrder {
  std::string file;
};
// A conversion: on a thread of its own, and never while another conversion of the same project
// is waiting or running.
struct ProjectConversion {
  std::string project;
};
using CommandOrder = std::variant<AnyOrder, FileOrder, ProjectConversion>;

// Decided from the call alone, before it runs; a call whose arguments cannot be read (it will
// fail at once) runs in any order.
CommandOrder command_order(std::string_view name, const CommandPayload& payload);

// The same with the process's environment, working folder and executable given.
CommandOrder command_order(std::string_view name, const CommandPayload& payload, const HostEnvironment& host);

}  // namespace velk::commands
