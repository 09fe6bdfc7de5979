/*
 * Tries the places a project text may refer to in a fixed order and answers the first that exists.
 */
#include "lib/commands/project_paths.h"

#include "base/file_system.h"
#include "base/unicode_space.h"

namespace velk::commands {

namespace fs = std::filesystem;

fs::path resolve_project_path(std::string_view text, const HostEnvironment& host) {
  if (trim_white_space(text).empty()) return {};
  // Blanks around a non-empty text stay part of the path.
  const fs::path given{std::string(text)};
  // A missing absolute path falls through, but joining it to a folder yields the same path again,
  // so it normally comes back unchanged at the end.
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
      // The root is its own parent, so without this stop the climb would never end.
      if (parent == folder) break;
      folder = parent;
    }
  }
  return given;
}

}  // namespace velk::commands
