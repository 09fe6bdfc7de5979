#include "lib/commands/file_commands.h"

#include <chrono>

#include "base/atomic_file.h"
#include "base/base64_text.h"
#include "base/file_system.h"
#include "base/system_text.h"
#include "lib/commands/project_paths.h"
#include "lib/commands/text_rules.h"

namespace velk::commands {

namespace fs = std::filesystem;

namespace {

// The first fall-back candidate that exists, or none.
std::optional<fs::path> find_fallback(const fs::path& full) {
  const std::string name = full.filename().string();
  if (name.empty()) return std::nullopt;
  for (std::string_view extension : kBase64FallbackExtensions) {
    fs::path candidate = full.parent_path() / with_extension(name, extension);
    if (fsys::exists(candidate)) return candidate;
  }
  return std::nullopt;
}

}  // namespace

Result<std::string> read_project_file(const fs::path& project, std::string_view relative) {
  auto full = join_inside_project(project, relative);
  if (!full) return fail(full.take_error());
  if (!fsys::exists(*full)) return fail("File does not exist: " + display_path(*full));
  auto bytes = fsys::read_whole_file(*full);
  if (!bytes) return fail("Failed to read " + display_path(*full) + ": " + bytes.error());
  if (!is_valid_utf8(*bytes)) {
    return fail("Failed to read " + display_path(*full) + ": stream did not contain valid UTF-8");
  }
  return std::move(*bytes);
}

Status<> write_project_file(const fs::path& project, std::string_view relative, std::string_view content) {
  const auto started = std::chrono::system_clock::now();
  auto full = join_inside_project(project, relative);
  if (!full) return fail(full.take_error());
  if (auto made = fsys::create_folders(full->parent_path()); !made) {
    return fail(system_error_text(made.error()));
  }
  remove_stale_temporaries(full->parent_path(), started);
  if (auto written = replace_file_contents(*full, content); !written) {
    return fail("Failed to write " + display_path(*full) + ": " + written.error());
  }
  return Ok{};
}

Result<std::string> read_file_base64(const fs::path& project, std::string_view relative) {
  auto asked = join_inside_project(project, relative);
  if (!asked) return fail(asked.take_error());
  fs::path full = *asked;
  if (!fsys::exists(full)) {
    auto fallback = find_fallback(full);
    if (!fallback) return fail("File does not exist: " + display_path(*asked));
    if (auto inside = check_inside_project(project, *fallback, relative); !inside) return fail(inside.take_error());
    full = std::move(*fallback);
  }
  auto bytes = fsys::read_whole_file(full);
  if (!bytes) return fail(bytes.take_error());
  return base64_encode(*bytes);
}

Status<> open_project_folder(const fs::path& project, DesktopServices& desktop) {
  if (!fsys::exists(project)) return fail("Directory does not exist: " + display_path(project));
  auto canonical = fsys::canonical(project);
  const fs::path target = canonical ? *canonical : project;

  if (fsys::exists(target) && desktop.open_path(target)) return Ok{};

  // The open failed; show the folder selected in a file-manager window instead.
  auto again = fsys::canonical(target);
  if (!again) return fail("Failed to open directory: " + system_error_text(again.error()));
  if (auto shown = desktop.reveal_item(*again); !shown) {
    // Nothing was shown: say so instead of answering success.
    return fail("Failed to open directory: " + shown.error());
  }
  return Ok{};
}

}  // namespace velk::commands
