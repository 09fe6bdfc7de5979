#pragma once
// Starting the playtest runner on a project, directly or through the shadow bundle when
// the runner lives inside an app bundle.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

#include "base/result.h"
#include "lib/commands/runner_discovery.h"

namespace velk::commands {

inline constexpr std::string_view kShadowBundleName = "velk-studio-runner.app";

struct StartedPlaytest {
  std::string message;  // "Started playtest using <runner name>"
  pid_t pid = 0;        // the runner; nobody waits for it but tests
};

// `project` is the resolved folder. A runner the project brought starts only when its full
// path is `approved_runner` (the path the user said yes to). Returns as soon as the runner
// has started.
Result<StartedPlaytest> run_playtest(const std::filesystem::path& project, const RunnerSearch& search,
                                     const std::optional<std::string>& approved_runner);

// The app bundle a runner path lies in (the nearest component named "*.app"), if any.
std::optional<std::filesystem::path> runner_bundle_of(const std::filesystem::path& runner);

// The user's temporary folder: TMPDIR, else XDG_RUNTIME_DIR, else /tmp.
std::filesystem::path user_temporary_folder(const HostEnvironment& host);

}  // namespace velk::commands
