/*
 * Copies the process's environment, working folder and executable path into one object, so later
 * lookups use that copy and not the live process. Looking up and replacing a variable share one
 * rule for matching names.
 */
#include "lib/commands/host_environment.h"

#include <unistd.h>

#include <system_error>

extern char** environ;

namespace velk::commands {
namespace {

// The "=" must follow directly: "PATH" does not match "PATHEXT=x", because index 4 holds "E".
bool entry_has_name(std::string_view entry, std::string_view name) {
  return entry.size() > name.size() && entry.substr(0, name.size()) == name && entry[name.size()] == '=';
}

}  // namespace

std::optional<std::string> HostEnvironment::get(std::string_view name) const {
  for (const std::string& entry : variables) {
    if (entry_has_name(entry, name)) return entry.substr(name.size() + 1);
  }
  return std::nullopt;
}

// Drops every entry of that name and appends the new one, leaving this object unchanged.
std::vector<std::string> HostEnvironment::with_variable(std::string_view name, std::string_view value) const {
  std::vector<std::string> result;
  result.reserve(variables.size() + 1);
  for (const std::string& entry : variables) {
    if (!entry_has_name(entry, name)) result.push_back(entry);
  }
  result.push_back(std::string(name) + "=" + std::string(value));
  return result;
}

HostEnvironment current_host_environment() {
  HostEnvironment host;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    host.variables.emplace_back(*entry);
  }
  std::error_code ec;
  std::filesystem::path cwd = std::filesystem::current_path(ec);
  // On failure the field keeps its default value.
  if (!ec) host.working_folder = std::move(cwd);
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) host.executable = std::move(exe);
  return host;
}

}  // namespace velk::commands
