#pragma once
// Where a command's project folder and the files inside it are.
#include <filesystem>
#include <string_view>

#include "base/result.h"
#include "lib/commands/host_environment.h"

namespace velk::commands {

// Turns the page's `projectPath` text into the folder a command works on: an existing
// absolute path as is; a relative one beside the working folder, its parent, or the
// executable's folders; else the text itself. Blank text gives the empty path.
std::filesystem::path resolve_project_path(std::string_view text, const HostEnvironment& host);

// Joins a path given by the page (`relativePath`, `subDir`) to the project folder.
// Refuses an absolute path, one whose ".." components climb above the project folder, and
// one that leads outside the project's resolved folder once every link is followed (a
// project from elsewhere may carry links to the user's other files). Links that stay
// inside the project are fine.
Result<std::filesystem::path> join_inside_project(const std::filesystem::path& project, std::string_view relative);

// The same test for a path already joined (a fall-back candidate); `relative` is the
// text shown in the error.
Status<> check_inside_project(const std::filesystem::path& project, const std::filesystem::path& full,
                              std::string_view relative);

}  // namespace velk::commands
