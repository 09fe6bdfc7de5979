#include "rvpacker/project_conversion.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <map>
#include <vector>

#include "base/confined_files.h"
#include "base/letter_case.h"
#include "base/staged_files.h"
#include "base/system_text.h"
#include "base/unicode_space.h"
#include "rvpacker/command_normalisation.h"
#include "rvpacker/data_extension.h"
#include "rvpacker/ordered_parallel.h"
#include "rvpacker/output_budget.h"
#include "rvpacker/pack.h"
#include "rvpacker/scripts_data.h"
#include "rvpacker/scripts_unpack.h"
#include "rvpacker/unpack.h"

namespace velk::rvpacker {
namespace fs = std::filesystem;

namespace {

using confined::ProjectFolder;

// A file of a listed folder taken by a conversion.
struct ListedFile {
  std::string relative;  // below the project folder
  std::string stem;      // shown text: invalid UTF-8 replaced
};

// The regular files (links to them inside the project too) of `folder` whose extension is
// exactly `extension`, sorted by name so that runs are repeatable. A listing that fails
// answers `prefix` and the reason; a matching entry whose link leads out of the project
// answers the refusal, so that the run stops before reading it.
Result<std::vector<ListedFile>> list_files(const ProjectFolder& project, std::string_view folder,
                                           std::string_view extension, std::string_view prefix) {
  auto entries = project.list(folder);
  if (!entries) return fail(entries.error().message(folder, prefix));
  std::vector<ListedFile> files;
  for (const confined::FolderEntry& entry : *entries) {
    const std::string ext = file_extension(entry.name);
    if (ext != extension) continue;
    const std::string relative = confined::join_relative(folder, entry.name);
    if (!entry.status && entry.status.error().is_outside()) return fail(confined::outside_refusal(relative));
    if (!entry.status || !S_ISREG(entry.status->st_mode)) continue;
    files.push_back({relative, lossy_utf8(entry.name.substr(0, entry.name.size() - ext.size() - 1))});
  }
  std::sort(files.begin(), files.end(),
            [](const ListedFile& a, const ListedFile& b) { return a.relative < b.relative; });
  return files;
}

// Whether a folder of the project is there; one that leads out of it is refused.
Result<bool> folder_present(const ProjectFolder& project, std::string_view folder) {
  auto status = project.status(folder);
  if (!status && status.error().is_outside()) return fail(confined::outside_refusal(folder));
  return status.ok();
}

std::string write_failure(const ProjectFolder& project, std::string_view relative, const confined::AccessError& error) {
  return error.message(relative, "Failed to write " + display_path(project.shown(relative)) + ": ");
}

// One converted file as its worker left it: written beside its target for the handler to
// rename in its turn, or, when that could not be done ahead, the bytes themselves.
struct Converted {
  uint64_t size = 0;
  std::optional<confined::StagedFiles::Ticket> staged;
  std::string bytes;                         // when not staged
  std::optional<std::string> write_failure;  // why staging failed, told in its turn
  std::unique_ptr<ScriptsUnpack> scripts;    // the Scripts data's unpack, finished in its turn
};

// Stages a worker's bytes beside the target; `ahead` false keeps them for the handler.
Converted stage_converted(const ProjectFolder& project, confined::StagedFiles& writes, const std::string& target,
                          std::string bytes, bool ahead) {
  Converted converted;
  converted.size = bytes.size();
  if (!ahead) {
    converted.bytes = std::move(bytes);
    return converted;
  }
  if (auto ticket = writes.stage_apart(target, bytes); ticket) {
    converted.staged = *ticket;
  } else {
    converted.write_failure = write_failure(project, target, ticket.error());
  }
  return converted;
}

// Stages and renames one file of a batch, leaving the others staged.
confined::Access<Ok> write_apart(confined::StagedFiles& writes, const std::string& target, std::string_view bytes) {
  auto ticket = writes.stage_apart(target, bytes);
  if (!ticket) return confined::refuse(ticket.error());
  return writes.commit(*ticket);
}

// The Scripts data's file work, done ahead of its turn as far as `ahead` allows.
Result<Converted> prepare_scripts(const ProjectFolder& project, const std::string& relative, AheadBudget& ahead) {
  auto bytes = project.read_file(relative);
  if (!bytes) {
    return fail(bytes.error().message(relative, "Failed to read " + display_path(project.shown(relative)) + ": "));
  }
  auto scripts = ScriptsUnpack::prepare(*bytes, project, ahead);
  if (!scripts) return fail(scripts.error());
  Converted converted;
  converted.size = (*scripts)->staged_bytes();
  converted.scripts = std::move(scripts).value();
  return converted;
}

// How far conversions may run ahead of the file being renamed into place: as far as the
// converted bytes waiting on disk or in memory allow, so that one large or slow file leaves
// the other workers converting and writing.
constexpr size_t kMostConvertedWaiting = size_t{64} << 20;

size_t converted_size(const Result<Converted>& converted) { return converted ? converted->size : 0; }

template <class Work, class Failed, class Handle>
void convert_in_order(size_t count, const Work& work, const Failed& failed, const Handle& handle) {
  run_in_order(count, Window{count, kMostConvertedWaiting}, work, failed, handle, converted_size);
}

// Records the run's error and answers false, which stops the ordered run.
bool stop_with(std::optional<std::string>& error, std::string text) {
  error = std::move(text);
  return false;
}

// "Failed to unpack <path>: not enough memory", or the thrown exception's own text.
std::string thrown_failure(std::string_view verb, const ProjectFolder& project, std::string_view relative,
                           const std::exception_ptr& thrown) {
  return "Failed to " + std::string(verb) + " " + display_path(project.shown(relative)) + ": " + exception_text(thrown);
}

// Runs one file's step on the calling thread; whatever it throws stops the run as that
// file's error.
template <class Step>
bool guarded_step(std::optional<std::string>& error, std::string_view verb, const ProjectFolder& project,
                  std::string_view relative, const Step& step) {
  try {
    return step();
  } catch (...) {
    return stop_with(error, thrown_failure(verb, project, relative, std::current_exception()));
  }
}

// One file a conversion reads and the file it writes from it.
struct Output {
  std::string source;
  std::string target;
};

// Game folders come from systems whose file names ignore letter case, so two sources whose
// targets differ only in letter case would land in one file, the later one winning: such a
// pair is refused before anything is written, naming both.
Status<> refuse_case_twins(const std::vector<Output>& outputs, std::string_view verb) {
  std::map<std::string, const Output*> by_target;
  for (const Output& output : outputs) {
    const auto [it, added] = by_target.emplace(fold_letter_case(output.target), &output);
    if (added) continue;
    return fail("Refusing to " + std::string(verb) + " " + lossy_utf8(it->second->source) + " and " +
                lossy_utf8(output.source) + " into one file, " + lossy_utf8(it->second->target) +
                ": their names differ only in letter case; rename or remove one of them");
  }
  return Ok{};
}

// A pack that leaves script files out names them on a line of its own after its success text.
std::string with_unlisted_scripts(std::string text, const ProjectFolder& project) {
  const std::vector<std::string> names = unlisted_script_files(project);
  if (names.empty()) return text;
  text += "\nScript files not listed in Scripts.yaml were left out: ";
  for (size_t i = 0; i < names.size(); ++i) text += (i == 0 ? "" : ", ") + names[i];
  return text;
}

Result<std::string> pack_scripts_only(const ProjectFolder& project, const std::string& ext) {
  auto bytes = pack_scripts(project, ext);
  if (!bytes) return fail(bytes.error());
  const std::string target = "Data/Scripts." + ext;
  if (auto written = confined::replace_file(project, target, *bytes, confined::Durability::Plain); !written) {
    return fail(written.error().message(target, "Failed to write Scripts." + ext + ": "));
  }
  return with_unlisted_scripts("Packed Scripts." + ext, project);
}

Result<std::string> pack_one(const ProjectFolder& project, const std::string& ext, const std::string& name) {
  // The name picks a file inside YAML and Data, never a path elsewhere.
  if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos) {
    return fail("Invalid database name: " + lossy_utf8(name));
  }
  const std::string source = "YAML/" + name + ".yaml";
  if (auto status = project.status(source); !status) {
    if (status.error().is_outside()) return fail(confined::outside_refusal(source));
    return fail("File not found: " + display_path(project.shown(source)));
  }
  auto bytes = yaml_file_to_data(project, source, name, command_set_for(ext));
  if (!bytes) return fail(bytes.error());
  const std::string target = "Data/" + name + "." + ext;
  if (auto written = confined::replace_file(project, target, *bytes, confined::Durability::Plain); !written) {
    return fail(write_failure(project, target, written.error()));
  }
  return "Packed " + lossy_utf8(name) + "." + ext;
}

// Every data file is staged first and renamed into place at the end; a pack that stops on
// an error removes what it staged, so that Data keeps its old files.
Result<std::string> pack_all(const ProjectFolder& project, const std::string& ext) {
  const std::string success_tail = " files to Data/ (*." + ext + ")";
  auto scripts = folder_present(project, "Scripts");
  if (!scripts) return fail(scripts.error());
  auto yaml = folder_present(project, "YAML");
  if (!yaml) return fail(yaml.error());
  std::vector<ListedFile> files;
  if (*yaml) {
    auto listed = list_files(project, "YAML", "yaml", "Failed to read YAML dir: ");
    if (!listed) return fail(listed.error());
    for (auto& file : *listed) {
      if (file.stem != "Scripts") files.push_back(std::move(file));
    }
  }
  const auto target_of = [&](const ListedFile& file) { return "Data/" + file.stem + "." + ext; };
  std::vector<Output> outputs;
  if (*scripts) outputs.push_back({"Scripts/", "Data/Scripts." + ext});
  for (const ListedFile& file : files) outputs.push_back({file.relative, target_of(file)});
  if (auto twins = refuse_case_twins(outputs, "pack"); !twins) return fail(twins.error());

  confined::StagedFiles staged(project);
  // What is renamed into place once everything is staged, in order.
  std::vector<std::pair<std::string, confined::StagedFiles::Ticket>> renames;
  std::optional<std::string> error;
  // The scripts come first in the run, their data built beside the conversions of the files.
  const size_t first_file = *scripts ? 1 : 0;
  const std::string scripts_target = "Data/Scripts." + ext;
  const auto source_of = [&](size_t i) {
    return i < first_file ? std::string("Scripts") : files[i - first_file].relative;
  };
  const auto target_at = [&](size_t i) { return i < first_file ? scripts_target : target_of(files[i - first_file]); };
  const CommandSet commands = command_set_for(ext);
  const auto convert = [&](size_t i) -> Result<Converted> {
    if (i < first_file) {
      auto bytes = pack_scripts(project, ext);
      if (!bytes) return fail(bytes.error());
      auto file = staged.stage_apart(scripts_target, *bytes);
      if (!file) return fail(file.error().message(scripts_target, "Failed to write Scripts." + ext + ": "));
      Converted converted;
      converted.staged = *file;
      return converted;
    }
    const ListedFile& file = files[i - first_file];
    auto bytes = yaml_file_to_data(project, file.relative, file.stem, commands);
    if (!bytes) return fail(bytes.error());
    return stage_converted(project, staged, target_of(file), std::move(bytes).value(), true);
  };
  const auto failed = [&](size_t i, const std::exception_ptr& thrown) -> Result<Converted> {
    return fail(thrown_failure("pack", project, source_of(i), thrown));
  };
  const auto take = [&](size_t i, Result<Converted> converted) {
    return guarded_step(error, "pack", project, source_of(i), [&] {
      if (!converted) return stop_with(error, converted.error());
      if (converted->write_failure) return stop_with(error, *converted->write_failure);
      renames.emplace_back(target_at(i), *converted->staged);
      return true;
    });
  };
  convert_in_order(first_file + files.size(), convert, failed, take);
  if (error) return fail(*error);
  for (const auto& [target, ticket] : renames) {
    if (auto done = staged.commit(ticket); !done) return fail(write_failure(project, target, done.error()));
  }
  const size_t count = renames.size();
  const std::string packed = "Successfully packed " + std::to_string(count) + success_tail;
  return *scripts ? with_unlisted_scripts(packed, project) : packed;
}

Result<std::string> unpack_into(const ProjectFolder& project, std::chrono::system_clock::time_point started,
                                OutputBudget budget) {
  if (auto data = project.status("Data"); !data) {
    if (data.error().is_outside()) return fail(confined::outside_refusal("Data"));
    return fail("Data directory not found at " + display_path(project.shown("Data")));
  }
  if (auto made = project.create_folders("YAML"); !made) {
    return fail(made.error().message("YAML", "Failed to create YAML directory: "));
  }
  // What a killed run left behind goes before this run writes anything.
  confined::remove_stale_temporaries(project, "YAML", started);
  confined::remove_stale_temporaries(project, "Scripts", started);
  const std::string ext = detect_data_extension(project);
  auto listed = list_files(project, "Data", ext, "Failed to read Data dir: ");
  if (!listed) return fail(listed.error());
  const std::vector<ListedFile>& files = *listed;
  // The Scripts data writes the manifest YAML/Scripts.yaml.
  const auto target_of = [](const ListedFile& file) { return "YAML/" + file.stem + ".yaml"; };
  std::vector<Output> outputs;
  for (const ListedFile& file : files) outputs.push_back({file.relative, target_of(file)});
  if (auto twins = refuse_case_twins(outputs, "unpack"); !twins) return fail(twins.error());

  size_t count = 0;
  std::optional<std::string> error;
  // One batch for the run, so that a first unpack lists the YAML folder once, not per file.
  confined::StagedFiles writes(project);
  // The workers write each file beside its target as they convert it while the whole run
  // stays within the budget; the budget counts each again in its turn, which alone decides.
  AheadBudget ahead(budget.left());
  const auto convert = [&](size_t i) -> Result<Converted> {
    if (files[i].stem == "Scripts") return prepare_scripts(project, files[i].relative, ahead);
    auto text = data_file_to_yaml(project, files[i].relative, files[i].stem);
    if (!text) return fail(text.error());
    const bool fits = ahead.take(text->size());
    return stage_converted(project, writes, target_of(files[i]), std::move(text).value(), fits);
  };
  const auto failed = [&](size_t i, const std::exception_ptr& thrown) -> Result<Converted> {
    return fail(thrown_failure("unpack", project, files[i].relative, thrown));
  };
  const auto write_step = [&](const ListedFile& file, Result<Converted>& result) {
    const std::string shown = display_path(project.shown(file.relative));
    if (!result) return stop_with(error, result.error());
    if (result->scripts) {
      if (auto done = result->scripts->finish(budget); !done) return stop_with(error, done.error());
    } else {
      if (!budget.take(result->size)) return stop_with(error, "Failed to unpack " + shown + ": " + budget.refusal());
      if (result->write_failure) return stop_with(error, *result->write_failure);
      const std::string target = target_of(file);
      // Written alone: the files that workers staged for later turns wait for theirs.
      auto written = result->staged ? writes.commit(*result->staged) : write_apart(writes, target, result->bytes);
      if (!written) return stop_with(error, write_failure(project, target, written.error()));
    }
    ++count;
    return true;
  };
  const auto write = [&](size_t i, Result<Converted> result) {
    return guarded_step(error, "unpack", project, files[i].relative, [&] { return write_step(files[i], result); });
  };
  convert_in_order(files.size(), convert, failed, write);
  if (error) return fail(*error);
  return "Successfully unpacked " + std::to_string(count) + " data files to YAML & Scripts";
}

}  // namespace

Result<std::string> unpack_project(const fs::path& project_folder) {
  return unpack_project(project_folder, std::nullopt);
}

Result<std::string> unpack_project(const fs::path& project_folder, std::optional<uint64_t> most_written) {
  const auto started = std::chrono::system_clock::now();
  auto project = ProjectFolder::open(project_folder);
  if (!project) return fail("Data directory not found at " + display_path(project_folder / "Data"));
  return unpack_into(*project, started,
                     most_written ? OutputBudget(*most_written) : OutputBudget::for_project(*project));
}

Result<std::string> pack_project(const fs::path& project_folder, const std::optional<std::string>& database) {
  const auto started = std::chrono::system_clock::now();
  auto project = ProjectFolder::open(project_folder);
  if (!project) return fail("Failed to create Data directory: " + project.error().reason("Data"));
  if (auto made = project->create_folders("Data"); !made) {
    return fail(made.error().message("Data", "Failed to create Data directory: "));
  }
  // A killed pack can leave a staged file for every data file.
  confined::remove_stale_temporaries(*project, "Data", started);
  const std::string ext = detect_data_extension(*project);
  if (!database || trim_white_space(*database).empty() || *database == "all") return pack_all(*project, ext);
  if (*database == "Scripts") return pack_scripts_only(*project, ext);
  return pack_one(*project, ext, *database);
}

}  // namespace velk::rvpacker
