#pragma once
// What the commands read from the process around them: environment variables, the
// working folder and the program's own path. Passed in as a value so that the commands
// never touch process-wide state and tests can give their own.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velk::commands {

struct HostEnvironment {
  // "NAME=value" entries, in the order the process received them.
  std::vector<std::string> variables;
  // Absent when the working folder cannot be determined.
  std::optional<std::filesystem::path> working_folder;
  // Absent when the program's own path cannot be determined.
  std::optional<std::filesystem::path> executable;

  // The value of the first entry named `name`, or none when the variable is not set.
  std::optional<std::string> get(std::string_view name) const;

  // The variables with `name` set to `value` (an earlier value is replaced).
  std::vector<std::string> with_variable(std::string_view name, std::string_view value) const;
};

// Reads the real process's environment, working folder and executable path.
HostEnvironment current_host_environment();

}  // namespace velk::commands
