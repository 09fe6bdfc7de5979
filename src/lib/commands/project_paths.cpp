#include "lib/commands/project_paths.h"

#include "base/file_system.h"
#include "base/system_text.h"
#include "base/unicode_space.h"
#include "lib/commands/text_rules.h"

namespace velk::commands {

namespace fs = std::filesystem;

fs::path resolve_project_path(std::string_view text, const HostEnvironment& host) {
  if (trim_white_space(text).empty()) return {};
  // Blanks around a non-empty text stay part of the path.
  const fs::path given{std::string(text)};
  if (given.is_absolute() && fsys::exists(given)) return given;

  if (host.working_folder) {
    const fs::path& cwd = *host.working_folder;
    if (fsys::exists(cwd / given)) return cwd / given;
    if (cwd.has_relative_path() && fsys::exists(cwd.parent_path() / given)) {
      return cwd.parent_path() / given;
    }
  }
  if (host.executable) {
    fs::path folder = host.executable->parent_path();
    while (!folder.empty()) {
      if (fsys::exists(folder / given)) return folder / given;
      const fs::path parent = folder.parent_path();
      if (parent == folder) break;
      folder = parent;
    }
  }
  return given;
}

namespace {

Err<std::string> refuse_outside(std::string_view relative) {
  return fail("Refusing a path outside the project folder: " + lossy_utf8(relative));
}

}  // namespace

Status<> check_inside_project(const fs::path& project, const fs::path& full, std::string_view relative) {
  // A zero byte never reaches the system: the command fails on it by itself.
  if (full.native().find('\0') != std::string::npos) return Ok{};
  const auto folder = fsys::resolved_place(project);
  const auto place = fsys::resolved_place(full);
  if (!folder || !place || !fsys::is_within(*place, *folder)) return refuse_outside(relative);
  return Ok{};
}

Result<fs::path> join_inside_project(const fs::path& project, std::string_view relative) {
  const fs::path rel{std::string(relative)};
  const auto refuse = [&] { return refuse_outside(relative); };
  if (rel.has_root_path()) return refuse();
  int depth = 0;
  for (const fs::path& part : rel) {
    if (part == "..") {
      if (--depth < 0) return refuse();
    } else if (part != "." && !part.empty()) {
      ++depth;
    }
  }
  fs::path full = project / rel;
  if (auto inside = check_inside_project(project, full, relative); !inside) return fail(inside.take_error());
  return full;
}

}  // namespace velk::commands
