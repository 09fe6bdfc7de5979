#include "lib/commands/listings.h"

#include <algorithm>
#include <functional>

#include "base/file_system.h"
#include "base/system_text.h"
#include "base/unicode_space.h"
#include "lib/commands/project_paths.h"
#include "lib/commands/text_rules.h"

namespace velk::commands {

namespace fs = std::filesystem;

namespace {

// Scripts larger than this always hold code; smaller ones are read and tested.
constexpr off_t kLargestCommentOnlyScript = 299;

using NameFilter = std::function<bool(std::string_view name, const fs::path& entry)>;

// The names of the folder's entries that pass the filter, sorted in byte order.
// Names that are not valid UTF-8 are never listed.
Result<std::vector<std::string>> list_matching(const fs::path& folder, const NameFilter& keep) {
  auto names = fsys::list_names(folder);
  if (!names) return fail(system_error_text(names.error()));
  std::vector<std::string> kept;
  for (std::string& name : *names) {
    if (!is_valid_utf8(name)) continue;
    if (keep(name, folder / name)) kept.push_back(std::move(name));
  }
  std::sort(kept.begin(), kept.end());
  return kept;
}

bool has_extension(std::string_view name, std::initializer_list<std::string_view> wanted) {
  const auto extension = extension_of(name);
  return extension && std::find(wanted.begin(), wanted.end(), *extension) != wanted.end();
}

bool script_is_empty(const fs::path& file) {
  const auto st = fsys::status_of(file);
  if (!st) return false;
  if (st->st_size == 0) return true;
  if (st->st_size > kLargestCommentOnlyScript) return false;
  auto text = fsys::read_whole_file(file);
  if (!text || !is_valid_utf8(*text)) return false;
  return is_comment_only_script(*text);
}

}  // namespace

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
  if (!fsys::exists(folder)) return fail("Scripts directory not found at " + display_path(folder));
  auto names = list_matching(folder, [](std::string_view name, const fs::path& entry) {
    return has_extension(name, {"rb"}) && fsys::is_regular_file(entry);
  });
  if (!names) return fail(names.take_error());
  std::vector<ScriptFileEntry> entries;
  entries.reserve(names->size());
  for (std::string& name : *names) {
    const bool empty = script_is_empty(folder / name);
    entries.push_back({std::move(name), empty});
  }
  sort_script_entries(entries);
  return entries;
}

Result<std::vector<std::string>> list_yaml_files(const fs::path& project) {
  const fs::path folder = project / "YAML";
  if (!fsys::exists(folder)) return fail("YAML directory not found at " + display_path(folder));
  return list_matching(folder, [](std::string_view name, const fs::path& entry) {
    return has_extension(name, {"yml", "yaml"}) && fsys::is_regular_file(entry);
  });
}

Result<std::vector<std::string>> list_project_files(const fs::path& project, std::string_view sub_dir) {
  auto folder = join_inside_project(project, sub_dir);
  if (!folder) return fail(folder.take_error());
  if (!fsys::exists(*folder)) return std::vector<std::string>{};
  return list_matching(*folder, [](std::string_view name, const fs::path& entry) {
    return name.front() != '.' && fsys::is_regular_file(entry);
  });
}

}  // namespace velk::commands
