/*
 * Lists a project's scripts, YAML files and the files of one sub-folder, as sorted names. Each
 * listing opens the project folder, gets the raw entries or an error from folder_entries, and
 * narrows them with regular_files and a name filter of its own. Scripts also get a flag telling
 * whether they hold no code, for which small ones are read through the same opened folder. The
 * listings differ in what a missing folder means: an error for scripts and YAML, an empty list for
 * a sub-folder.
 */
#include "lib/commands/listings.h"

#include <algorithm>
#include <functional>

#include "base/confined_files.h"
#include "base/system_text.h"
#include "base/unicode_space.h"
#include "lib/commands/text_rules.h"

namespace velk::commands {

namespace fs = std::filesystem;
using confined::FolderEntry;
using confined::ProjectFolder;

namespace {

// Scripts larger than this always hold code; smaller ones are read and tested.
constexpr off_t kLargestCommentOnlyScript = 299;

// A listed folder's entries, or the command's error: `missing` when there is no folder
// at the place, the refusal for a folder outside the project, else the system's text.
Result<std::vector<FolderEntry>> folder_entries(const confined::Access<ProjectFolder>& root, std::string_view relative,
                                                const std::function<Result<std::vector<FolderEntry>>()>& missing) {
  // `root` may itself hold an error. A project folder that does not exist is treated like a
  // missing sub-folder, through the same callback.
  if (!root) {
    if (root.error().is_missing()) return missing();
    return fail(root.error().message(relative));
  }
  auto entries = root->list(relative);
  if (entries) return std::move(entries).value();
  // A file where the folder should be is listed as the system says; a missing one is not.
  if (entries.error().is_missing() && !root->exists(relative)) return missing();
  // Reached for a refusal, for a file where the folder should be, and for other system errors;
  // message() words each of them.
  return fail(entries.error().message(relative));
}

// Regular files (links count by what they lead to inside the project) whose names are
// valid UTF-8 and pass the filter, sorted in byte order.
std::vector<FolderEntry> regular_files(std::vector<FolderEntry>& entries,
                                       const std::function<bool(std::string_view name)>& keep) {
  std::vector<FolderEntry> kept;
  for (FolderEntry& entry : entries) {
    // An entry without a status cannot be judged and is dropped. Callers rely on this: the entries
    // returned always have a status to dereference.
    if (!entry.status || !S_ISREG(entry.status->st_mode) || !is_valid_utf8(entry.name)) continue;
    if (keep(entry.name)) kept.push_back(std::move(entry));
  }
  std::sort(kept.begin(), kept.end(), [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return kept;
}

std::vector<std::string> names_of(std::vector<FolderEntry> entries) {
  std::vector<std::string> names;
  names.reserve(entries.size());
  for (FolderEntry& entry : entries) names.push_back(std::move(entry.name));
  return names;
}

// The comparison is exact, so "RB" does not match "rb", and a name without an extension matches
// nothing.
bool has_extension(std::string_view name, std::initializer_list<std::string_view> wanted) {
  const auto extension = extension_of(name);
  return extension && std::find(wanted.begin(), wanted.end(), *extension) != wanted.end();
}

// Decides by size where it can: 0 bytes is empty, 300 or more is not, and only 1 to 299 bytes are
// read. A script that cannot be read or is not valid UTF-8 counts as holding code, so a doubtful
// file is never reported as empty.
bool script_is_empty(const ProjectFolder& root, const std::string& name, const struct stat& status) {
  if (status.st_size == 0) return true;
  if (status.st_size > kLargestCommentOnlyScript) return false;
  auto text = root.read_file("Scripts/" + name);
  if (!text || !is_valid_utf8(*text)) return false;
  return is_comment_only_script(*text);
}

}  // namespace

// Takes one line off the front per round. "#a\r\n#b" gives "#a" once its carriage return is
// removed, then "#b", which has no line feed and so uses up the text. Empty text has no line to
// object to and yields true.
bool is_comment_only_script(std::string_view text) {
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = trim_white_space(line);
    if (!line.empty() && line.front() != '#') return false;
  }
  return true;
}

void sort_script_entries(std::vector<ScriptFileEntry>& entries) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const ScriptFileEntry& a, const ScriptFileEntry& b) { return a.filename < b.filename; });
}

CommandAnswer script_entries_json(const std::vector<ScriptFileEntry>& entries) {
  CommandAnswer list = CommandAnswer::array();
  for (const ScriptFileEntry& entry : entries) {
    CommandAnswer item = CommandAnswer::object();
    item["filename"] = entry.filename;
    item["is_empty"] = entry.is_empty;
    list.push_back(std::move(item));
  }
  return list;
}

Result<std::vector<ScriptFileEntry>> list_script_files(const fs::path& project) {
  const fs::path folder = project / "Scripts";
  const auto root = ProjectFolder::open(project);
  auto entries = folder_entries(root, "Scripts", [&]() -> Result<std::vector<FolderEntry>> {
    return fail("Scripts directory not found at " + display_path(folder));
  });
  if (!entries) return fail(entries.take_error());
  std::vector<ScriptFileEntry> listed;
  for (FolderEntry& script :
       regular_files(*entries, [](std::string_view name) { return has_extension(name, {"rb"}); })) {
    // Both dereferences hold: entries exist only if `root` opened, and regular_files keeps only
    // those with a status. The flag is computed before the name is moved away on the next line.
    const bool empty = script_is_empty(*root, script.name, *script.status);
    listed.push_back({std::move(script.name), empty});
  }
  sort_script_entries(listed);
  return listed;
}

Result<std::vector<std::string>> list_yaml_files(const fs::path& project) {
  const fs::path folder = project / "YAML";
  auto entries = folder_entries(ProjectFolder::open(project), "YAML", [&]() -> Result<std::vector<FolderEntry>> {
    return fail("YAML directory not found at " + display_path(folder));
  });
  if (!entries) return fail(entries.take_error());
  return names_of(regular_files(*entries, [](std::string_view name) { return has_extension(name, {"yml", "yaml"}); }));
}

// An empty `sub_dir` lists the project folder itself.
Result<std::vector<std::string>> list_project_files(const fs::path& project, std::string_view sub_dir) {
  auto entries = folder_entries(ProjectFolder::open(project), sub_dir,
                                []() -> Result<std::vector<FolderEntry>> { return std::vector<FolderEntry>{}; });
  if (!entries) return fail(entries.take_error());
  // Hidden files are left out here, while the script and YAML listings keep names such as
  // ".old.rb".
  return names_of(regular_files(*entries, [](std::string_view name) { return name.front() != '.'; }));
}

}  // namespace velk::commands
