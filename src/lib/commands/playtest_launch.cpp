#include "lib/commands/playtest_launch.h"

#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "base/file_system.h"
#include "base/system_text.h"
#include "lib/commands/text_rules.h"

namespace velk::commands {

namespace fs = std::filesystem;

namespace {

constexpr const char* kNoRunnerText =
    "Could not find a compatible playtest engine. On macOS and Linux, mkxp-z is required to playtest.";

// The shadow bundle lives in a folder other users may write to: refuse a place that is
// a link or that someone else made, since clearing entries there removes folders.
Status<> check_shadow_place(const fs::path& place) {
  const auto st = fsys::link_status_of(place);
  if (!st) return Ok{};
  if (S_ISLNK(st->st_mode)) {
    return fail("Refusing to use the shadow bundle at " + display_path(place) + ": it is a symbolic link");
  }
  if (st->st_uid != ::geteuid()) {
    return fail("Refusing to use the shadow bundle at " + display_path(place) + ": it belongs to another user");
  }
  return Ok{};
}

Status<> check_shadow_bundle(const fs::path& shadow, const fs::path& contents) {
  if (auto ok = check_shadow_place(shadow); !ok) return ok;
  return check_shadow_place(contents);
}

// Removes whatever is at `place`: a real folder with everything in it, anything else
// (a file, a link, also a dangling one) by itself. Failures show in the next step.
void clear_place(const fs::path& place) {
  const auto st = fsys::link_status_of(place);
  if (!st) return;
  std::error_code ignored;
  if (S_ISDIR(st->st_mode)) {
    fs::remove_all(place, ignored);
  } else {
    ::unlink(place.c_str());
  }
}

Status<int> make_link(const fs::path& target, const fs::path& link) {
  if (::symlink(target.c_str(), link.c_str()) != 0) return Err<int>{errno};
  return Ok{};
}

// The first regular file (following links) in the bundle's MacOS folder.
std::optional<std::string> first_binary_name(const fs::path& macos_folder) {
  auto names = fsys::list_names(macos_folder);
  if (!names) return std::nullopt;
  for (const std::string& name : *names) {
    if (fsys::is_regular_file(macos_folder / name)) return name;
  }
  return std::nullopt;
}

// Links the runner bundle's Contents into the shadow bundle; answers the executable.
Result<fs::path> prepare_shadow_bundle(const fs::path& bundle, const fs::path& project, const HostEnvironment& host) {
  const fs::path shadow = user_temporary_folder(host) / kShadowBundleName;
  const fs::path shadow_contents = shadow / "Contents";
  if (auto ok = check_shadow_bundle(shadow, shadow_contents); !ok) return fail(ok.error());
  if (auto made = fsys::create_folders(shadow_contents); !made) {
    return fail("Failed to create shadow bundle directory: " + system_error_text(made.error()));
  }
  if (auto ok = check_shadow_bundle(shadow, shadow_contents); !ok) return fail(ok.error());

  const fs::path contents = bundle / "Contents";
  if (!fsys::exists(contents)) return fail("Invalid macOS app bundle structure at " + display_path(bundle));
  auto names = fsys::list_names(contents);
  if (!names) {
    return fail("Failed to read app bundle at " + display_path(contents) + ": " + system_error_text(names.error()));
  }
  std::optional<std::string> binary;
  for (const std::string& name : *names) {
    if (name == "Game") continue;
    const fs::path link = shadow_contents / name;
    clear_place(link);
    if (auto linked = make_link(contents / name, link); !linked) {
      return fail("Failed to symlink " + display_path(contents / name) + " to " + display_path(link) + ": " +
                  system_error_text(linked.error()));
    }
    if (name == "MacOS") binary = first_binary_name(contents / "MacOS");
  }
  const fs::path game = shadow_contents / "Game";
  clear_place(game);
  if (auto linked = make_link(project, game); !linked) {
    return fail("Failed to symlink project path to Game folder: " + system_error_text(linked.error()));
  }
  if (!binary) return fail("Could not find binary in app bundle Contents/MacOS");
  return shadow_contents / "MacOS" / *binary;
}

// Starts the program with no arguments in `folder`, with the given environment and the
// host's standard streams; only descriptors 0-2 are passed on.
Result<pid_t, int> spawn_detached(const fs::path& program, const fs::path& folder,
                                  const std::vector<std::string>& environment) {
  std::vector<char*> envp;
  envp.reserve(environment.size() + 1);
  for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  std::string program_text = program.native();
  char* argv[] = {program_text.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  // The runner starts with default signal handling, whatever the host blocks or ignores.
  sigset_t empty_mask;
  sigset_t all_signals;
  sigemptyset(&empty_mask);
  sigfillset(&all_signals);
  posix_spawnattr_setsigmask(&attributes, &empty_mask);
  posix_spawnattr_setsigdefault(&attributes, &all_signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = 0;
  const int err = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) return Err<int>{err};
  return pid;
}

}  // namespace

fs::path user_temporary_folder(const HostEnvironment& host) {
  for (const char* name : {"TMPDIR", "XDG_RUNTIME_DIR"}) {
    if (auto value = host.get(name); value && !value->empty()) return *value;
  }
  return "/tmp";
}

std::optional<fs::path> runner_bundle_of(const fs::path& runner) {
  std::optional<fs::path> bundle;
  fs::path prefix;
  for (const fs::path& part : runner) {
    prefix /= part;
    const std::string& name = part.native();
    const auto extension = extension_of(name);
    if (extension && *extension == "app") bundle = prefix;
  }
  return bundle;
}

Result<StartedPlaytest> run_playtest(const fs::path& project, const RunnerSearch& search,
                                     const std::optional<std::string>& approved_runner) {
  auto canonical = fsys::canonical(project);
  if (!canonical) {
    return fail("Invalid project path: " + display_path(project) + ": " + system_error_text(canonical.error()));
  }
  auto found = find_playtest_runner(*canonical, search);
  if (!found) return fail(kNoRunnerText);
  const fs::path runner = runner_full_path(found->path, search.host);
  // Compared byte for byte: a path that is not UTF-8 is never taken for the text approved.
  if (found->from_project && approved_runner != runner.native()) {
    return fail("The runner changed since it was approved: " + display_path(runner));
  }

  fs::path executable = runner;
  std::string runner_name = last_name_text(runner);
  if (auto bundle = runner_bundle_of(runner)) {
    auto shadow_executable = prepare_shadow_bundle(*bundle, *canonical, search.host);
    if (!shadow_executable) return fail(shadow_executable.take_error());
    executable = std::move(*shadow_executable);
    runner_name = last_name_text(*bundle);
  }

  auto pid = spawn_detached(executable, *canonical, search.host.with_variable("SRCDIR", canonical->native()));
  if (!pid) {
    return fail("Failed to spawn mkxp-z at " + display_path(executable) + ": " + system_error_text(pid.error()));
  }
  return StartedPlaytest{"Started playtest using " + runner_name, *pid};
}

}  // namespace velk::commands
