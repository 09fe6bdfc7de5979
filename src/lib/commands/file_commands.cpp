#include "lib/commands/file_commands.h"

#include <chrono>

#include "base/base64_text.h"
#include "base/confined_files.h"
#include "base/file_system.h"
#include "base/letter_case.h"
#include "base/staged_files.h"
#include "base/system_text.h"
#include "lib/commands/text_rules.h"

namespace velk::commands {

namespace fs = std::filesystem;
using confined::ProjectFolder;

namespace {

fs::path full_path(const fs::path& project, std::string_view relative) {
  return project / fs::path(std::string(relative));
}

// The folder part of a relative path and its last component.
std::pair<std::string_view, std::string_view> split_last(std::string_view relative) {
  const size_t slash = relative.rfind('/');
  if (slash == std::string_view::npos) return {{}, relative};
  return {relative.substr(0, slash), relative.substr(slash + 1)};
}

// The first fall-back candidate that exists (exactly, else in another letter case), as a
// path relative to the project; none when no candidate does.
std::optional<std::string> find_fallback(const ProjectFolder& root, std::string_view relative) {
  const auto [folder, name] = split_last(relative);
  if (name.empty()) return std::nullopt;
  auto entries = root.list(folder);
  if (!entries) return std::nullopt;
  // A link that leads outside counts as present: reading it then answers the refusal.
  const auto present = [](const confined::FolderEntry& e) { return e.status.ok() || e.status.error().is_outside(); };
  for (std::string_view extension : kBase64FallbackExtensions) {
    const std::string candidate = with_extension(name, extension);
    const std::string folded = fold_letter_case(candidate);
    const std::string* other_case = nullptr;
    for (const confined::FolderEntry& entry : *entries) {
      if (!present(entry)) continue;
      if (entry.name == candidate) return confined::join_relative(folder, candidate);
      if ((!other_case || entry.name < *other_case) && fold_letter_case(entry.name) == folded) other_case = &entry.name;
    }
    if (other_case) return confined::join_relative(folder, *other_case);
  }
  return std::nullopt;
}

}  // namespace

Result<std::string> read_project_file(const fs::path& project, std::string_view relative) {
  return read_project_text(ProjectFolder::open(project), project, relative);
}

Result<std::string> read_project_text(const confined::Access<ProjectFolder>& root, const fs::path& project,
                                      std::string_view relative) {
  const std::string shown = display_path(full_path(project, relative));
  auto text = root ? root->read_file(relative) : confined::Access<std::string>(confined::refuse(root.error()));
  if (!text) {
    if (text.error().is_missing()) return fail("File does not exist: " + shown);
    return fail(text.error().message(relative, "Failed to read " + shown + ": "));
  }
  if (!is_valid_utf8(*text)) return fail("Failed to read " + shown + ": stream did not contain valid UTF-8");
  return std::move(*text);
}

Status<> write_project_file(const fs::path& project, std::string_view relative, std::string_view content) {
  const auto started = std::chrono::system_clock::now();
  if (confined::leaves_by_text(relative)) return fail(confined::outside_refusal(relative));
  auto root = ProjectFolder::open(project);
  if (!root && root.error().is_missing()) {
    // The project folder itself is the user's choice; it is made like the folders below it.
    if (auto made = fsys::create_folders(project); !made) return fail(system_error_text(made.error()));
    root = ProjectFolder::open(project);
  }
  if (!root) return fail(system_error_text(root.error().errnum()));
  const std::string_view folder = split_last(relative).first;
  if (auto made = root->create_folders(folder); !made) return fail(made.error().message(relative));
  confined::remove_stale_temporaries(*root, folder, started);
  if (auto written = confined::replace_file(*root, relative, content, confined::Durability::Flushed); !written) {
    return fail(
        written.error().message(relative, "Failed to write " + display_path(full_path(project, relative)) + ": "));
  }
  return Ok{};
}

Result<std::string> read_file_base64(const fs::path& project, std::string_view relative) {
  const std::string asked = display_path(full_path(project, relative));
  auto root = ProjectFolder::open(project);
  if (!root) {
    if (root.error().is_missing()) return fail("File does not exist: " + asked);
    return fail(root.error().message(relative));
  }
  std::string found(relative);
  auto bytes = root->read_file(relative);
  if (!bytes && bytes.error().is_missing()) {
    auto fallback = find_fallback(*root, relative);
    if (!fallback) return fail("File does not exist: " + asked);
    found = std::move(*fallback);
    bytes = root->read_file(found);
  }
  if (!bytes && bytes.error().is_too_large()) {
    // Said as a text read says it: the system's own errors come without a prefix here.
    return fail(bytes.error().message(found, "Failed to read " + display_path(full_path(project, found)) + ": "));
  }
  if (!bytes) return fail(bytes.error().message(relative));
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
