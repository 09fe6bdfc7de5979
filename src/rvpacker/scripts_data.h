#pragma once
// The Scripts data file (an Array of [id, title, zlib-deflated text] records) to one
// Ruby file per script plus the manifest YAML/Scripts.yaml, and back.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/confined_files.h"
#include "base/result.h"
#include "rvpacker/output_budget.h"

namespace velk::rvpacker {

struct ScriptManifestEntry {
  int32_t id = 0;
  std::string name;
  std::string filename;
};

// Writes Scripts/NNNN_<title>.rb for every record and YAML/Scripts.yaml, all staged and
// renamed into place at the end, so that a refused unpack leaves Scripts as it was. What
// the scripts inflate to is counted against `budget` as it inflates. (scripts_unpack.h
// does the same in two steps.)
Status<> unpack_scripts(std::string_view scripts_data, const confined::ProjectFolder& project, OutputBudget& budget);
// The same with the budget of one unpack of the project.
Status<> unpack_scripts(std::string_view scripts_data, const std::filesystem::path& project_folder);

// Builds the Scripts data from the manifest, or without one from the script files.
// `data_extension` names the existing Scripts data file, which a pack never replaces
// with an empty one when the script files are missing.
Result<std::string> pack_scripts(const confined::ProjectFolder& project, std::string_view data_extension);
Result<std::string> pack_scripts(const std::filesystem::path& project_folder, std::string_view data_extension);

// The script files in Scripts (name ending ".rb") that the manifest does not list, sorted: a pack
// leaves them out. None without a readable manifest (then the script files themselves are packed).
std::vector<std::string> unlisted_script_files(const confined::ProjectFolder& project);

// "0001_<base>.rb": the base is the trimmed title with the characters that file systems
// refuse (NUL included) replaced by "_", shortened at a character boundary so that the name
// fits in 255 bytes, or "Separator" / "Script" when the title is blank.
std::string script_file_name(size_t number, std::string_view title, std::string_view text);
// The manifest name of a title: the title as read, or the same fallback as the file name.
std::string script_manifest_name(std::string_view title, std::string_view text);

// The manifest as YAML text, and back.
Result<std::string> write_script_manifest(const std::vector<ScriptManifestEntry>& entries);
Result<std::vector<ScriptManifestEntry>> parse_script_manifest(std::string_view text);

// Entries for the script files alone (no manifest): sorted by name, ids 1, 2, 3...
std::vector<ScriptManifestEntry> manifest_from_file_names(std::vector<std::string> file_names);

// A script text beyond this is damaged data or a decompression bomb, not a script.
inline constexpr size_t kMaxScriptBytes = size_t{256} << 20;

// Why a script did not inflate; `too_long` when its text passed the most it may hold.
// `produced`: the bytes it had inflated when it stopped, past the most when too long.
struct InflateFailure {
  std::string text;
  bool too_long = false;
  size_t produced = 0;
};
// Stops as soon as the text passes `most` bytes, so that no more than that is ever held.
Result<std::string, InflateFailure> inflate_script(std::string_view compressed, size_t most = kMaxScriptBytes);
Result<std::string> deflate_script(std::string_view text, std::string_view name);

}  // namespace velk::rvpacker
