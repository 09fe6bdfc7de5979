/*
 * Turns marshalled script data into one staged file per script plus a YAML manifest. The parsed
 * tree stays in the object; a record found by record_at is inflated, named and staged by either
 * prepare_record or unpack_record. The first leaves its outcomes in prepared_ and its stopping
 * place in resume_at_, and finish replays those outcomes against the real budget before going on
 * from there. Both paths must check limits and derive names alike, or their results would differ.
 */
#include "rvpacker/scripts_unpack.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "base/system_text.h"
#include "rvpacker/marshal_reader.h"

namespace velk::rvpacker {
namespace fs = std::filesystem;

namespace {

using marshal::Kind;
using marshal::Node;

constexpr std::string_view kManifest = "YAML/Scripts.yaml";

// The id of a record: a Fixnum, or a Bignum within 64 bits cut to its low 32 bits.
int32_t record_id(const Node& item, size_t position) {
  if (item.kind == Kind::Fixnum) return item.fixnum;
  if (item.kind == Kind::Bignum) {
    const std::string_view magnitude = item.bytes;
    if (magnitude.size() <= 8) {
      uint64_t m = 0;
      // The magnitude is read as lowest byte first, hence the loop from the last byte down: 00 00
      // 00 C0 gives 3221225472, which cut to 32 bits is -1073741824.
      for (size_t k = magnitude.size(); k-- > 0;) m = (m << 8) | static_cast<unsigned char>(magnitude[k]);
      constexpr uint64_t kTwo63 = uint64_t{1} << 63;
      if (!item.negative && m < kTwo63) return static_cast<int32_t>(static_cast<uint32_t>(m));
      // The bound is one higher than above because -2^63 still fits in 64 bits; 0 - m wraps, so a
      // magnitude of 5 ends as -5.
      if (item.negative && m <= kTwo63) return static_cast<int32_t>(static_cast<uint32_t>(0 - m));
    }
  }
  // Another kind, or a Bignum beyond 64 bits, falls back to the element's index in the Array.
  return static_cast<int32_t>(position);
}

std::string record_title(const Node& item) {
  if (item.kind == Kind::String) return lossy_utf8(item.bytes);
  // Unlike a String, a Symbol with invalid bytes is not repaired but gives an empty title.
  if (item.kind == Kind::Symbol) return is_valid_utf8(item.bytes) ? item.bytes : std::string();
  return {};
}

// What an unpack takes of one element of the Scripts Array; none for an element that is
// no record, which is passed over.
struct Record {
  int32_t id;
  std::string title;
  // Views bytes held by the tree, so a Record must not outlive it; stays empty when the third item
  // is no String.
  std::string_view code;
  std::string script;  // "script '<title>' (id: <id>)"
};

std::optional<Record> record_at(const marshal::Tree& tree, size_t position) {
  const Node& record = tree[tree[tree.root].items[position]];
  if (record.kind != Kind::Array || record.items.size() < 3) return std::nullopt;
  Record r{record_id(tree[record.items[0]], position), record_title(tree[record.items[1]]), {}, {}};
  const Node& code = tree[record.items[2]];
  if (code.kind == Kind::String) r.code = code.bytes;
  r.script = "script '" + r.title + "' (id: " + std::to_string(r.id) + ")";
  return r;
}

// The most a script may inflate to once the budget has `left`.
size_t most_inflated(uint64_t left) { return static_cast<size_t>(std::min<uint64_t>(kMaxScriptBytes, left)); }

// Why a script that inflated past `most` stops the unpack.
std::string too_long_failure(const std::string& script, size_t most, const OutputBudget& budget) {
  // A limit below the per-script cap can only have come from the budget. With at least the cap
  // left, the cap itself is named, shifted from bytes to MiB.
  if (most < kMaxScriptBytes) return "Failed to unpack " + script + ": " + budget.refusal();
  return "Failed to decompress " + script + ": script text larger than " + std::to_string(most >> 20) + " MiB";
}

std::string write_failure(const confined::ProjectFolder& project, std::string_view relative,
                          const confined::AccessError& error) {
  if (relative == kManifest) return error.message(kManifest, "Failed to write Scripts.yaml: ");
  return error.message(relative, "Failed to write " + display_path(project.shown(relative)) + ": ");
}

}  // namespace

// Keeps only a pointer to the project, which must therefore outlive this object, destructor
// included.
ScriptsUnpack::ScriptsUnpack(const confined::ProjectFolder& project, marshal::Tree tree, bool made_folder)
    : project_(&project),
      tree_(std::move(tree)),
      writes_(std::make_unique<confined::StagedFiles>(project)),
      made_folder_(made_folder) {}

ScriptsUnpack::~ScriptsUnpack() {
  if (finished_) return;
  // The staged files have to go first, since AT_REMOVEDIR removes only an empty folder; one that
  // holds anything else stays, and the call's result is ignored.
  writes_.reset();
  if (made_folder_) ::unlinkat(project_->descriptor()->get(), "Scripts", AT_REMOVEDIR);
}

Result<std::unique_ptr<ScriptsUnpack>> ScriptsUnpack::prepare(std::string_view scripts_data,
                                                              const confined::ProjectFolder& project,
                                                              AheadBudget& ahead) {
  auto tree = marshal::read(scripts_data);
  if (!tree) return fail("Failed to parse Scripts.rvdata: " + tree.error().describe());
  if ((*tree)[tree->root].kind != Kind::Array) return fail("Scripts.rvdata root is not an Array");
  // Asked before create_folders, after which the folder would exist either way. A status error
  // other than a missing folder leaves made_folder_ false, so the destructor keeps the folder.
  const auto folder = project.status("Scripts");
  const bool missing = !folder && folder.error().is_missing();
  if (auto made = project.create_folders("Scripts"); !made) {
    return fail(made.error().message("Scripts", "Failed to create Scripts folder: "));
  }
  std::unique_ptr<ScriptsUnpack> unpack(new ScriptsUnpack(project, std::move(tree).value(), missing));
  const size_t count = unpack->tree_[unpack->tree_.root].items.size();
  // prepare_record moves resume_at_ itself. A script that fails to inflate or stage ends the loop
  // but not prepare, which still returns the object and leaves the error for finish to report.
  while (unpack->resume_at_ < count && unpack->prepare_record(unpack->resume_at_, ahead)) {
  }
  return unpack;
}

bool ScriptsUnpack::prepare_record(size_t position, AheadBudget& ahead) {
  const std::optional<Record> record = record_at(tree_, position);
  if (!record) {
    ++resume_at_;
    return true;
  }
  // The whole budget may be left in the scripts' turn: what passes the most a script holds
  // is too long whatever the budget, and the rest is measured exactly for `finish`.
  auto text = inflate_script(record->code, kMaxScriptBytes);
  if (!text) {
    // The bytes produced before the failure are kept so that finish can tell whether the budget
    // would have run out first. SIZE_MAX below leaves finish no further records to unpack.
    prepared_.push_back({record->script, text.error().produced, text.error(), std::nullopt, {}});
    resume_at_ = SIZE_MAX;
    return false;
  }
  // Past what the work ahead may write, the scripts' turn goes on from this record.
  if (!ahead.take(text->size())) return false;
  // The number also counts elements that are no records: with one skipped at index 1, the record
  // at index 2 is given 3.
  const std::string file_name = script_file_name(position + 1, record->title, *text);
  const std::string relative = "Scripts/" + file_name;
  Prepared prepared{record->script,
                    text->size(),
                    std::nullopt,
                    std::nullopt,
                    {record->id, script_manifest_name(record->title, *text), file_name}};
  if (auto staged = writes_->stage(relative, *text); !staged) {
    prepared.write_failed = write_failure(*project_, relative, staged.error());
    prepared_.push_back(std::move(prepared));
    resume_at_ = SIZE_MAX;
    return false;
  }
  staged_bytes_ += text->size();
  prepared_.push_back(std::move(prepared));
  ++resume_at_;
  return true;
}

Status<> ScriptsUnpack::finish(OutputBudget& budget) {
  // Set before anything can fail, so a finish that returns an error still leaves the Scripts
  // folder in place.
  finished_ = true;
  std::vector<ScriptManifestEntry> entries;
  for (const Prepared& prepared : prepared_) {
    const size_t most = most_inflated(budget.left());
    // Size is judged before a broken stream, as inflating in order would meet the limit first:
    // with most at 100, a stream that broke after 150 bytes is reported as too long.
    if ((prepared.failed && prepared.failed->too_long) || prepared.inflated > most) {
      return fail(too_long_failure(prepared.script, most, budget));
    }
    if (prepared.failed) return fail("Failed to decompress " + prepared.script + ": " + prepared.failed->text);
    (void)budget.take(prepared.inflated);
    // Comes after the take, as in unpack_record, where a script is charged before it is staged.
    // That take fits, since the size was checked against most.
    if (prepared.write_failed) return fail(*prepared.write_failed);
    entries.push_back(prepared.entry);
  }
  const size_t count = tree_[tree_.root].items.size();
  for (size_t position = resume_at_; position < count; ++position) {
    if (auto done = unpack_record(position, budget, entries); !done) return done;
  }
  return write_manifest(entries, budget);
}

Status<> ScriptsUnpack::unpack_record(size_t position, OutputBudget& budget,
                                      std::vector<ScriptManifestEntry>& entries) {
  const std::optional<Record> record = record_at(tree_, position);
  if (!record) return Ok{};
  // A record's size is known only once it is inflated: it stops where the budget ends.
  const size_t most = most_inflated(budget.left());
  auto text = inflate_script(record->code, most);
  if (!text) {
    if (text.error().too_long) return fail(too_long_failure(record->script, most, budget));
    return fail("Failed to decompress " + record->script + ": " + text.error().text);
  }
  (void)budget.take(text->size());
  const std::string file_name = script_file_name(position + 1, record->title, *text);
  const std::string relative = "Scripts/" + file_name;
  if (auto staged = writes_->stage(relative, *text); !staged) {
    return fail(write_failure(*project_, relative, staged.error()));
  }
  entries.push_back({record->id, script_manifest_name(record->title, *text), file_name});
  return Ok{};
}

Status<> ScriptsUnpack::write_manifest(const std::vector<ScriptManifestEntry>& entries, OutputBudget& budget) {
  if (auto made = project_->create_folders("YAML"); !made) {
    return fail(made.error().message("YAML", "Failed to create YAML directory: "));
  }
  auto manifest = write_script_manifest(entries);
  if (!manifest) return fail("Failed to serialize Scripts.yaml: " + manifest.error());
  if (!budget.take(manifest->size())) return fail("Failed to write Scripts.yaml: " + budget.refusal());
  if (auto staged = writes_->stage(kManifest, *manifest); !staged) {
    return fail(write_failure(*project_, kManifest, staged.error()));
  }
  // The only commit, reached once the scripts and the manifest are all staged, so an earlier error
  // renames nothing into place.
  if (auto done = writes_->commit_all(); !done) {
    return fail(write_failure(*project_, done.error().relative, done.error().error));
  }
  return Ok{};
}

Status<> unpack_scripts(std::string_view scripts_data, const confined::ProjectFolder& project, OutputBudget& budget) {
  // The work ahead gets an allowance of its own, as large as what the budget has left; finish
  // alone charges the budget, so no script is counted against it twice.
  AheadBudget ahead(budget.left());
  auto unpack = ScriptsUnpack::prepare(scripts_data, project, ahead);
  if (!unpack) return fail(unpack.error());
  return (*unpack)->finish(budget);
}

Status<> unpack_scripts(std::string_view scripts_data, const fs::path& project_folder) {
  auto project = confined::ProjectFolder::open(project_folder);
  if (!project) return fail("Failed to create Scripts folder: " + project.error().reason("Scripts"));
  OutputBudget budget = OutputBudget::for_project(*project);
  return unpack_scripts(scripts_data, *project, budget);
}

}  // namespace velk::rvpacker
