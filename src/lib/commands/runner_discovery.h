#pragma once
// Finding the outside playtest runner (mkxp-z) for a project.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "lib/commands/command_handler.h"
#include "lib/commands/host_environment.h"

namespace velk::commands {

// The fixed install places, in the order they are tried. The home-relative ones are
// added from HOME at search time.
std::vector<std::filesystem::path> default_installed_runner_places();

struct RunnerSearch {
  const HostEnvironment& host;
  // Absolute places tried after the project's neighbourhood and before HOME.
  std::vector<std::filesystem::path> installed_places = default_installed_runner_places();
};

struct FoundRunner {
  // As the search formed it.
  std::filesystem::path path;
  // The project brought it (its mkxp.json, its own folder, the folders beside it): such a
  // runner starts only once the user approved its path.
  bool from_project = false;
};

// The runner for the canonical project folder.
std::optional<FoundRunner> find_playtest_runner(const std::filesystem::path& project, const RunnerSearch& search);

// The runner's path as it is started and approved: a relative one is taken from the
// host's working folder.
std::filesystem::path runner_full_path(const std::filesystem::path& runner, const HostEnvironment& host);

// The folders beside the project that are searched: its parent and up to two more
// ancestors, nearest first.
std::vector<std::filesystem::path> runner_neighbour_folders(const std::filesystem::path& project);

struct PlaytestStatus {
  bool available = false;
  std::optional<std::string> runner_name;
  std::optional<std::string> runner_type;
  std::optional<std::string> runner_path;  // the full path, as text
  bool runner_from_project = false;
};

// `project` is the resolved folder.
PlaytestStatus check_playtest_status(const std::filesystem::path& project, const RunnerSearch& search);
bool check_mkxp_config_exists(const std::filesystem::path& project);

CommandAnswer playtest_status_json(const PlaytestStatus& status);

// A path's last name as the file system has it: trailing separators and "." parts are
// passed over; none for the root, ".." or an empty path.
std::optional<std::string> last_component(const std::filesystem::path& path);

// A path's last name as text (invalid UTF-8 replaced); "" when it has none.
std::string last_name_text(const std::filesystem::path& path);

}  // namespace velk::commands
