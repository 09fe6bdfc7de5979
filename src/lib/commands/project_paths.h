#pragma once
// Where a command's project folder is.
#include <filesystem>
#include <string_view>

#include "lib/commands/host_environment.h"

namespace velk::commands {

// Turns the page's `projectPath` text into the folder a command works on: an existing
// absolute path as is; a relative one beside the working folder, its parent, or the
// executable's folders; else the text itself. Blank text gives the empty path.
std::filesystem::path resolve_project_path(std::string_view text, const HostEnvironment& host);

}  // namespace velk::commands
