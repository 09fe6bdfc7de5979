#pragma once
// The listing commands: script texts with their emptiness flag, YAML mirrors, and the
// regular files of one project sub-folder.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "lib/commands/command_handler.h"

namespace velk::commands {

struct ScriptFileEntry {
  std::string filename;
  bool is_empty = false;
};

// `project` is the resolved project folder.
Result<std::vector<ScriptFileEntry>> list_script_files(const std::filesystem::path& project);
Result<std::vector<std::string>> list_yaml_files(const std::filesystem::path& project);
Result<std::vector<std::string>> list_project_files(const std::filesystem::path& project, std::string_view sub_dir);

// True when every line is blank or, stripped of blanks, begins with "#".
bool is_comment_only_script(std::string_view text);

// Sorts by file name in byte order (stable).
void sort_script_entries(std::vector<ScriptFileEntry>& entries);

// {"filename":...,"is_empty":...} per entry, in that field order.
CommandAnswer script_entries_json(const std::vector<ScriptFileEntry>& entries);

}  // namespace velk::commands
