/*
 * Searches for a project's runner in a fixed order and stops at the first hit. Each hit carries a
 * mark saying whether it came with the project or from the user's own setup, and run_playtest asks
 * for approval on the strength of that mark. The status check runs the same search and turns its
 * result into text for the page, so both agree as long as files and environment stay the same.
 * Both resolve the project path before searching.
 */
#include "lib/commands/runner_discovery.h"

#include "base/confined_files.h"
#include "base/file_system.h"
#include "base/small_json.h"
#include "base/system_text.h"

namespace velk::commands {

namespace fs = std::filesystem;

namespace {

// How many folders above the project are searched for a runner beside it.
constexpr int kNeighbourLevels = 3;

// The order of names is the order of preference.
std::optional<fs::path> first_existing(const fs::path& base, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    fs::path candidate = base / name;
    if (fsys::exists(candidate)) return candidate;
  }
  return std::nullopt;
}

// A value that is not UTF-8 counts as unset, but an empty one is returned, so callers have to deal
// with it.
std::optional<std::string> utf8_variable(const HostEnvironment& host, std::string_view name) {
  auto value = host.get(name);
  if (!value || !is_valid_utf8(*value)) return std::nullopt;
  return value;
}

// Any failure, from a missing mkxp.json to a runnerPath that does not exist, gives nothing and
// lets the search go on to the next place.
std::optional<fs::path> configured_runner(const fs::path& project) {
  // Read as every project file is, so that a link out of the project or a huge file is
  // taken for an unreadable one.
  auto root = confined::ProjectFolder::open(project);
  if (!root) return std::nullopt;
  const auto config = read_small_json(*root, "mkxp.json");
  if (!config || !config->is_object()) return std::nullopt;
  const auto runner = config->find("runnerPath");
  if (runner == config->end() || !runner->is_string()) return std::nullopt;
  fs::path path(runner->get<std::string>());
  if (!fsys::exists(path)) return std::nullopt;
  return path;
}

std::optional<fs::path> runner_on_search_path(const HostEnvironment& host) {
  const auto search_path = utf8_variable(host, "PATH");
  if (!search_path) return std::nullopt;
  std::string_view rest = *search_path;
  for (;;) {
    const size_t colon = rest.find(':');
    // An empty entry stands for the working folder.
    const fs::path entry{std::string(rest.substr(0, colon))};
    // Both names are tried in one entry before the next, so mkxp-z.exe in an earlier entry wins
    // over mkxp-z in a later one.
    for (const char* name : {"mkxp-z", "mkxp-z.exe"}) {
      if (fsys::is_regular_file(entry / name)) return entry / name;
    }
    // No colon left means the entry just tried was the last.
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return std::nullopt;
}

}  // namespace

std::vector<fs::path> default_installed_runner_places() {
  return {"/Applications/mkxp-z.app", "/Applications/Z-universal.app", "/usr/local/bin/mkxp-z", "/usr/bin/mkxp-z"};
}

// Nearest folder first: "/a/b/c/d" gives "/a/b/c", "/a/b" and "/a", while "/a/b" gives "/a" and
// "/" and stops there because the root has no parent to add.
std::vector<fs::path> runner_neighbour_folders(const fs::path& project) {
  std::vector<fs::path> folders;
  fs::path current = project;
  while (static_cast<int>(folders.size()) < kNeighbourLevels && current.has_relative_path()) {
    current = current.parent_path();
    folders.push_back(current);
  }
  return folders;
}

// A usable runnerPath in mkxp.json comes before MKXPZ_PATH. Runners in the folders above the
// project are marked as brought by it too, so they also need approval.
std::optional<FoundRunner> find_playtest_runner(const fs::path& project, const RunnerSearch& search) {
  const auto brought = [](fs::path path) { return FoundRunner{std::move(path), true}; };
  const auto installed = [](fs::path path) { return FoundRunner{std::move(path), false}; };
  if (auto configured = configured_runner(project)) return brought(*configured);

  if (auto from_env = utf8_variable(search.host, "MKXPZ_PATH")) {
    fs::path path(*from_env);
    if (fsys::exists(path)) return installed(path);
  }
  if (auto inside = first_existing(project, {"mkxp-z.app", "Z-universal.app", "mkxp-z", "Z-universal"})) {
    return brought(*inside);
  }
  for (const fs::path& folder : runner_neighbour_folders(project)) {
    if (auto beside = first_existing(folder, {"mkxp-z/Z-universal.app", "mkxp-z/mkxp-z.app", "Z-universal.app",
                                              "mkxp-z.app", "mkxp-z/mkxp-z", "mkxp-z", "Z-universal"})) {
      return brought(*beside);
    }
  }
  for (const fs::path& place : search.installed_places) {
    if (fsys::exists(place)) return installed(place);
  }
  // An empty HOME would turn the candidates into paths relative to the working folder.
  if (auto home = utf8_variable(search.host, "HOME"); home && !home->empty()) {
    if (auto in_home = first_existing(*home, {"Applications/mkxp-z.app", "Applications/Z-universal.app"})) {
      return installed(*in_home);
    }
  }
  if (auto on_path = runner_on_search_path(search.host)) return installed(*on_path);
  return std::nullopt;
}

fs::path runner_full_path(const fs::path& runner, const HostEnvironment& host) {
  // The runner starts in the project folder, so a path relative to ours would miss.
  if (runner.is_relative() && host.working_folder) return *host.working_folder / runner;
  return runner;
}

// "/x/mkxp-z.app/" and "/x/mkxp-z.app/." both give "mkxp-z.app", while "/" and "a/.." give
// nothing.
std::optional<std::string> last_component(const fs::path& path) {
  std::optional<std::string> last;
  for (const fs::path& part : path) {
    // Trailing separators and "." components do not name anything.
    if (part.empty() || part == ".") continue;
    last = part.native();
  }
  if (!last || *last == ".." || *last == "/") return std::nullopt;
  return last;
}

std::string last_name_text(const fs::path& path) { return lossy_utf8(last_component(path).value_or("")); }

// A project that cannot be resolved and a search without a hit both give the default status. The
// path reported is the full one, the form run_playtest compares with the approval.
PlaytestStatus check_playtest_status(const fs::path& project, const RunnerSearch& search) {
  auto canonical = fsys::canonical(project);
  if (!canonical) return {};
  auto runner = find_playtest_runner(*canonical, search);
  if (!runner) return {};
  return PlaytestStatus{true, last_name_text(runner->path), "mkxp-z",
                        lossy_utf8(runner_full_path(runner->path, search.host).native()), runner->from_project};
}

// Only looks for the file; its content is not read.
bool check_mkxp_config_exists(const fs::path& project) {
  auto canonical = fsys::canonical(project);
  return canonical && fsys::exists(*canonical / "mkxp.json");
}

// Absent texts still get their key, so the object has the same keys in every case.
CommandAnswer playtest_status_json(const PlaytestStatus& status) {
  CommandAnswer out = CommandAnswer::object();
  out["available"] = status.available;
  out["runner_name"] = status.runner_name ? CommandAnswer(*status.runner_name) : CommandAnswer();
  out["runner_type"] = status.runner_type ? CommandAnswer(*status.runner_type) : CommandAnswer();
  out["runner_path"] = status.runner_path ? CommandAnswer(*status.runner_path) : CommandAnswer();
  out["runner_from_project"] = status.runner_from_project;
  return out;
}

}  // namespace velk::commands
