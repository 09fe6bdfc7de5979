#include "rvpacker/project_conversion.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <vector>

#include "base/atomic_file.h"
#include "base/file_system.h"
#include "base/system_text.h"
#include "base/unicode_space.h"
#include "rvpacker/command_normalisation.h"
#include "rvpacker/data_extension.h"
#include "rvpacker/ordered_parallel.h"
#include "rvpacker/pack.h"
#include "rvpacker/scripts_data.h"
#include "rvpacker/unpack.h"

namespace velk::rvpacker {
namespace fs = std::filesystem;

namespace {

// A file of a listed folder taken by a conversion.
struct ListedFile {
  fs::path path;
  std::string stem;  // shown text: invalid UTF-8 replaced
};

bool status_readable(const fs::path& path) {
  std::error_code ec;
  (void)fs::status(path, ec);
  return !ec;
}

// The regular files (links to them too) of `folder` whose extension is exactly
// `extension`, sorted by name so that runs are repeatable.
Result<std::vector<ListedFile>> list_files(const fs::path& folder, std::string_view extension) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return fail(system_error_text(ec));
  std::vector<ListedFile> files;
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    const fs::path& path = it->path();
    const std::string name = path.filename().native();
    const std::string ext = file_extension(name);
    if (ext != extension) continue;
    std::error_code status_error;
    if (!fs::is_regular_file(fs::status(path, status_error)) || status_error) continue;
    files.push_back({path, lossy_utf8(name.substr(0, name.size() - ext.size() - 1))});
  }
  std::sort(files.begin(), files.end(), [](const ListedFile& a, const ListedFile& b) { return a.path < b.path; });
  return files;
}

// How many files may be converted ahead of the one being written.
size_t window_size() { return 2 * worker_count(); }

// Records the run's error and answers false, which stops the ordered run.
bool stop_with(std::optional<std::string>& error, std::string text) {
  error = std::move(text);
  return false;
}

// Staged data files of one pack: all are renamed into place at the end, or, when the
// pack stops on an error, removed again, so that Data keeps its old files.
class StagedSet {
 public:
  StagedSet() = default;
  StagedSet(const StagedSet&) = delete;
  StagedSet& operator=(const StagedSet&) = delete;
  ~StagedSet() {
    for (size_t k = committed_; k < files_.size(); ++k) discard_staged(files_[k]);
  }

  void add(StagedFile file) { files_.push_back(std::move(file)); }

  // The first rename that fails answers "Failed to write <target>: <system text>".
  Status<> commit_all() {
    for (; committed_ < files_.size(); ++committed_) {
      if (auto done = commit_staged(files_[committed_]); !done) {
        const std::string target = display_path(files_[committed_].target);
        ++committed_;  // commit_staged removed its temporary file
        return fail("Failed to write " + target + ": " + done.error());
      }
    }
    return Ok{};
  }

 private:
  std::vector<StagedFile> files_;
  size_t committed_ = 0;
};

// A pack that leaves script files out names them on a line of its own after its success text.
std::string with_unlisted_scripts(std::string text, const fs::path& project) {
  const std::vector<std::string> names = unlisted_script_files(project);
  if (names.empty()) return text;
  text += "\nScript files not listed in Scripts.yaml were left out: ";
  for (size_t i = 0; i < names.size(); ++i) text += (i == 0 ? "" : ", ") + names[i];
  return text;
}

Result<std::string> pack_scripts_only(const fs::path& project, const fs::path& data, const std::string& ext) {
  auto bytes = pack_scripts(project, ext);
  if (!bytes) return fail(bytes.error());
  if (auto written = write_file_atomically(data / ("Scripts." + ext), *bytes); !written) {
    return fail("Failed to write Scripts." + ext + ": " + written.error());
  }
  return with_unlisted_scripts("Packed Scripts." + ext, project);
}

Result<std::string> pack_one(const fs::path& project, const fs::path& data, const std::string& ext,
                             const std::string& name) {
  // The name picks a file inside YAML and Data, never a path elsewhere.
  if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos) {
    return fail("Invalid database name: " + lossy_utf8(name));
  }
  const fs::path path = project / "YAML" / (name + ".yaml");
  if (!status_readable(path)) return fail("File not found: " + display_path(path));
  auto bytes = yaml_file_to_data(path, name, command_set_for(ext));
  if (!bytes) return fail(bytes.error());
  const fs::path target = data / (name + "." + ext);
  if (auto written = write_file_atomically(target, *bytes); !written) {
    return fail("Failed to write " + display_path(target) + ": " + written.error());
  }
  return "Packed " + lossy_utf8(name) + "." + ext;
}

Result<std::string> pack_all(const fs::path& project, const fs::path& data, const std::string& ext) {
  const std::string success_tail = " files to Data/ (*." + ext + ")";
  StagedSet staged;
  size_t count = 0;
  const bool scripts = status_readable(project / "Scripts");
  if (scripts) {
    auto bytes = pack_scripts(project, ext);
    if (!bytes) return fail(bytes.error());
    auto file = stage_file(data / ("Scripts." + ext), *bytes);
    if (!file) return fail("Failed to write Scripts." + ext + ": " + file.error());
    staged.add(std::move(file).value());
    ++count;
  }
  const fs::path yaml_folder = project / "YAML";
  if (status_readable(yaml_folder)) {
    auto listed = list_files(yaml_folder, "yaml");
    if (!listed) return fail("Failed to read YAML dir: " + listed.error());
    std::vector<ListedFile> files;
    for (auto& file : *listed) {
      if (file.stem != "Scripts") files.push_back(std::move(file));
    }
    const CommandSet commands = command_set_for(ext);
    std::optional<std::string> error;
    const auto convert = [&](size_t i) { return yaml_file_to_data(files[i].path, files[i].stem, commands); };
    const auto stage = [&](size_t i, Result<std::string> bytes) {
      if (!bytes) return stop_with(error, bytes.error());
      const fs::path target = data / (files[i].stem + "." + ext);
      auto file = stage_file(target, *bytes);
      if (!file) return stop_with(error, "Failed to write " + display_path(target) + ": " + file.error());
      staged.add(std::move(file).value());
      ++count;
      return true;
    };
    run_in_order(files.size(), window_size(), convert, stage);
    if (error) return fail(*error);
  }
  if (auto done = staged.commit_all(); !done) return fail(done.error());
  const std::string packed = "Successfully packed " + std::to_string(count) + success_tail;
  return scripts ? with_unlisted_scripts(packed, project) : packed;
}

}  // namespace

Result<std::string> unpack_project(const fs::path& project_folder) {
  const auto started = std::chrono::system_clock::now();
  const fs::path data = project_folder / "Data";
  if (!status_readable(data)) return fail("Data directory not found at " + display_path(data));
  const fs::path yaml_folder = project_folder / "YAML";
  std::error_code ec;
  fs::create_directories(yaml_folder, ec);
  if (ec) return fail("Failed to create YAML directory: " + system_error_text(ec));
  // What a killed run left behind goes before this run writes anything.
  remove_stale_temporaries(yaml_folder, started);
  remove_stale_temporaries(project_folder / "Scripts", started);
  const std::string ext = detect_data_extension(data);
  auto listed = list_files(data, ext);
  if (!listed) return fail("Failed to read Data dir: " + listed.error());
  const std::vector<ListedFile>& files = *listed;

  size_t count = 0;
  std::optional<std::string> error;
  const auto convert = [&](size_t i) -> Result<std::string> {
    if (files[i].stem == "Scripts") return std::string();  // handled in order below: it writes files itself
    return data_file_to_yaml(files[i].path, files[i].stem);
  };
  const auto write = [&](size_t i, Result<std::string> result) {
    const ListedFile& file = files[i];
    if (file.stem == "Scripts") {
      auto bytes = fsys::read_whole_file(file.path);
      if (!bytes) return stop_with(error, "Failed to read " + display_path(file.path) + ": " + bytes.error());
      if (auto done = unpack_scripts(*bytes, project_folder); !done) return stop_with(error, done.error());
    } else {
      if (!result) return stop_with(error, result.error());
      const fs::path target = yaml_folder / (file.stem + ".yaml");
      if (auto written = write_file_atomically(target, *result); !written) {
        return stop_with(error, "Failed to write " + display_path(target) + ": " + written.error());
      }
    }
    ++count;
    return true;
  };
  run_in_order(files.size(), window_size(), convert, write);
  if (error) return fail(*error);
  return "Successfully unpacked " + std::to_string(count) + " data files to YAML & Scripts";
}

Result<std::string> pack_project(const fs::path& project_folder, const std::optional<std::string>& database) {
  const auto started = std::chrono::system_clock::now();
  const fs::path data = project_folder / "Data";
  std::error_code ec;
  fs::create_directories(data, ec);
  if (ec) return fail("Failed to create Data directory: " + system_error_text(ec));
  // A killed pack can leave a staged file for every data file.
  remove_stale_temporaries(data, started);
  const std::string ext = detect_data_extension(data);
  if (!database || trim_white_space(*database).empty() || *database == "all")
    return pack_all(project_folder, data, ext);
  if (*database == "Scripts") return pack_scripts_only(project_folder, data, ext);
  return pack_one(project_folder, data, ext, *database);
}

}  // namespace velk::rvpacker
