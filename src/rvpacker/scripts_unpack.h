#pragma once
// The unpack of the Scripts data in two steps, so that its file work can run ahead of its
// turn, beside the conversion of the other data files: `prepare` inflates every script and
// writes it beside its file as far as the budget shared by the work ahead allows; `finish`,
// in the script data's turn, counts every script against the unpack's budget as an unpack
// in order counts it while inflating, does what was left, writes the manifest and renames
// everything into place. Both together refuse and write what one unpack in order would.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/confined_files.h"
#include "base/result.h"
#include "base/staged_files.h"
#include "rvpacker/marshal_value.h"
#include "rvpacker/output_budget.h"
#include "rvpacker/scripts_data.h"

namespace velk::rvpacker {

class ScriptsUnpack {
 public:
  // Fails, as the unpack would, on data that is no Scripts Array or a Scripts folder that
  // cannot be made.
  static Result<std::unique_ptr<ScriptsUnpack>> prepare(std::string_view scripts_data,
                                                        const confined::ProjectFolder& project, AheadBudget& ahead);
  Status<> finish(OutputBudget& budget);

  // What the scripts staged so far hold.
  uint64_t staged_bytes() const { return staged_bytes_; }

  ScriptsUnpack(const ScriptsUnpack&) = delete;
  ScriptsUnpack& operator=(const ScriptsUnpack&) = delete;
  // Unfinished, it removes what it staged, and the Scripts folder when it made it: the unpack
  // stopped before the scripts' turn.
  ~ScriptsUnpack();

 private:
  // One record as the work ahead left it.
  struct Prepared {
    std::string script;  // "script '<title>' (id: <id>)", as errors name it
    uint64_t inflated = 0;
    std::optional<InflateFailure> failed;     // inflating stopped here
    std::optional<std::string> write_failed;  // staging its file failed
    ScriptManifestEntry entry;
  };

  ScriptsUnpack(const confined::ProjectFolder& project, marshal::Tree tree, bool made_folder);
  // Inflates and stages the record at `position`; false once the unpack cannot go on.
  bool prepare_record(size_t position, AheadBudget& ahead);
  // The same in the scripts' turn, counted against the budget as it inflates.
  Status<> unpack_record(size_t position, OutputBudget& budget, std::vector<ScriptManifestEntry>& entries);
  Status<> write_manifest(const std::vector<ScriptManifestEntry>& entries, OutputBudget& budget);

  const confined::ProjectFolder* project_;
  marshal::Tree tree_;
  std::unique_ptr<confined::StagedFiles> writes_;
  std::vector<Prepared> prepared_;
  size_t resume_at_ = 0;  // the first record that `finish` does itself
  uint64_t staged_bytes_ = 0;
  bool made_folder_ = false;
  bool finished_ = false;
};

}  // namespace velk::rvpacker
