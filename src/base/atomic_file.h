#pragma once
// Whole-file writes that never leave a half-written file behind: the bytes go to a
// temporary file beside the target, which is then renamed over it.
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/result.h"

namespace velk {

// A written temporary file waiting to replace its target.
struct StagedFile {
  std::filesystem::path temporary;
  std::filesystem::path target;
};

// Errors are the system's error text alone; callers put it into their own message.
// A link at the target is followed: the linked file is replaced and the link stays.
Result<StagedFile> stage_file(const std::filesystem::path& target, std::string_view bytes);
Status<> commit_staged(const StagedFile& staged);
// Removes a staged file that will not be committed (our own temporary file only).
void discard_staged(const StagedFile& staged);

// Removes the temporary files that a killed run left in `folder`: regular files named
// exactly as `stage_file` names them, last changed before `run_started`. Nothing else is
// touched; failures are ignored.
void remove_stale_temporaries(const std::filesystem::path& folder, std::chrono::system_clock::time_point run_started);

Status<> write_file_atomically(const std::filesystem::path& target, std::string_view bytes);

// The same for a file the user edits in place: a link at the target (also a dangling one)
// is followed, so the linked file gets the new contents and the link stays; a folder,
// device, pipe or socket is refused; the old file's permissions and, where the process
// may, its owner are kept; the bytes reach the disk before the rename. On failure the
// old file is untouched and no temporary file stays. Errors are the system's error text.
Status<> replace_file_contents(const std::filesystem::path& target, std::string_view bytes);

}  // namespace velk
