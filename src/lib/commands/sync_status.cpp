/*
 * Works out whether a project's binary data has changed since it was last in step with its YAML
 * mirror, and which engine the project is for. The check scans both folders for their newest
 * files, picks a reference time from the sync record or else from the YAML, and compares the
 * newest data file with it. The engine is told from marker files first, then from the data files'
 * extension, and last from the YAML. Apart from a first existence check and the record, which is
 * read by path, lookups go through one opened project folder.
 */
#include "lib/commands/sync_status.h"

#include <initializer_list>

#include "base/confined_files.h"
#include "base/file_system.h"
#include "base/system_text.h"
#include "lib/commands/sync_record.h"
#include "lib/commands/text_rules.h"
#include "rvpacker/data_extension.h"

namespace velk::commands {

namespace fs = std::filesystem;

namespace {

// Data changed within this many seconds of the last sync still counts as in step.
constexpr uint64_t kSyncToleranceSeconds = 2;

// Only ASCII letters are lowered, so the wanted extensions must be given in lower case:
// "Map001.RXDATA" matches "rxdata".
bool extension_in(std::string_view name, std::initializer_list<std::string_view> wanted) {
  const auto extension = extension_of(name);
  if (!extension || !is_valid_utf8(*extension)) return false;
  std::string lower(*extension);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (std::string_view w : wanted) {
    if (lower == w) return true;
  }
  return false;
}

// `any` can be true while `newest_time` is empty, when no matching file has a usable time.
// `newest_name` belongs to the file that set `newest_time` and is empty when that name is not
// valid UTF-8.
struct FolderScan {
  bool any = false;
  std::optional<uint64_t> newest_time;
  std::optional<std::string> newest_name;
};

// Regular files directly in `folder` with one of the extensions (any letter case);
// the first of several files with the same newest second is kept.
FolderScan scan_folder(const confined::ProjectFolder& project, std::string_view folder,
                       std::initializer_list<std::string_view> extensions) {
  FolderScan scan;
  auto entries = project.list(folder);
  // A folder that cannot be listed gives the same result as one without matching files.
  if (!entries) return scan;
  for (const confined::FolderEntry& entry : *entries) {
    if (!extension_in(entry.name, extensions)) continue;
    if (!entry.status || !S_ISREG(entry.status->st_mode)) continue;
    scan.any = true;
    const auto time = fsys::modification_seconds(*entry.status);
    // Strictly newer, so a later entry with an equal time does not replace the first.
    if (time && (!scan.newest_time || *scan.newest_time < *time)) {
      scan.newest_time = time;
      scan.newest_name = is_valid_utf8(entry.name) ? std::optional<std::string>(entry.name) : std::nullopt;
    }
  }
  return scan;
}

std::optional<uint64_t> reference_time(const std::optional<SyncMetadata>& record,
                                       const std::optional<uint64_t>& newest_yaml) {
  // With packed 100 and unpacked 200 the reference is 200, the later sync. A record without either
  // stamp falls through to the newest YAML time, as a missing record does.
  if (record) {
    const auto& packed = record->last_packed_at;
    const auto& unpacked = record->last_unpacked_at;
    if (packed && unpacked) return std::max(*packed, *unpacked);
    if (packed) return packed;
    if (unpacked) return unpacked;
  }
  return newest_yaml;
}

std::string engine_from_system_yaml(const confined::ProjectFolder& project) {
  auto text = project.read_file("YAML/System.yaml");
  if (text && is_valid_utf8(*text)) {
    // A plain text search that does not parse the YAML. The order matters when several markers
    // occur: either xp marker wins over "terms:".
    if (text->find("words:") != std::string::npos) return "xp";
    if (text->find("magic_number:") != std::string::npos) return "xp";
    if (text->find("terms:") != std::string::npos) return "vxace";
  }
  // Without a marker, or without a readable System.yaml, the presence of Tilesets.yaml decides.
  return project.exists("YAML/Tilesets.yaml") ? "vxace" : "vx";
}

std::string engine_of(const confined::ProjectFolder& project) {
  // The first match wins, so a folder holding both Game.rvproj2 and Data/System.rxdata counts as
  // vxace.
  if (project.exists("Game.rvproj2") || project.exists("Data/System.rvdata2")) return "vxace";
  if (project.exists("Game.rxproj") || project.exists("Data/System.rxdata")) return "xp";
  if (project.exists("Game.rvproj") || project.exists("Data/System.rvdata")) return "vx";
  // Reached when neither a project file nor a System data file is there. An answer other than
  // these two leaves the choice to the YAML.
  const std::string extension = rvpacker::detect_data_extension(project);
  if (extension == "rvdata2") return "vxace";
  if (extension == "rxdata") return "xp";
  return engine_from_system_yaml(project);
}

}  // namespace

std::string detect_engine_type(const fs::path& project) {
  auto root = confined::ProjectFolder::open(project);
  return root ? engine_of(*root) : "vx";
}

ProjectSyncStatus check_project_sync(const fs::path& project) {
  ProjectSyncStatus status;
  // A path that exists but is no folder counts as an empty folder.
  if (!fsys::exists(project)) return status;
  auto root = confined::ProjectFolder::open(project);
  if (!root) {
    status.engine_type = "vx";
    return status;
  }

  const FolderScan yaml = scan_folder(*root, "YAML", {"yml", "yaml"});
  const FolderScan data = scan_folder(*root, "Data", {"rvdata2", "rvdata", "rxdata"});
  status.has_yaml = yaml.any;
  status.newest_yaml_time = yaml.newest_time;
  status.has_data = data.any;
  status.newest_data_time = data.newest_time;
  status.newest_data_file = data.newest_name;

  // The YAML scan has to come first, because its newest time is the fallback reference.
  const auto reference = reference_time(read_sync_metadata(project), status.newest_yaml_time);
  // Both sides must have files and a known time. With a reference of 100, data from 102 is still
  // in step and data from 103 is newer. The bound keeps the sum from wrapping round, since a
  // record may hold stamps up to 2^64-1.
  status.rvdata_newer = status.has_yaml && status.has_data && status.newest_data_time && reference &&
                        *reference <= UINT64_MAX - kSyncToleranceSeconds &&
                        *status.newest_data_time > *reference + kSyncToleranceSeconds;
  status.engine_type = engine_of(*root);
  return status;
}

CommandAnswer sync_status_json(const ProjectSyncStatus& status) {
  CommandAnswer out = CommandAnswer::object();
  // A missing value is written as null, so each key is present in every answer.
  const auto optional = [](const auto& value) { return value ? CommandAnswer(*value) : CommandAnswer(); };
  out["has_yaml"] = status.has_yaml;
  out["has_data"] = status.has_data;
  out["rvdata_newer"] = status.rvdata_newer;
  out["newest_data_file"] = optional(status.newest_data_file);
  out["newest_data_time"] = optional(status.newest_data_time);
  out["newest_yaml_time"] = optional(status.newest_yaml_time);
  out["engine_type"] = status.engine_type;
  return out;
}

}  // namespace velk::commands
