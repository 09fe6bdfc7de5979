#pragma once
// Whole-file writes below an opened project folder that never leave a half-written file
// behind: the bytes go to a temporary file made inside the folder that holds the target,
// which is then renamed over it in that same opened folder. The target is found by the
// confined walk, so links to folders on the way are followed while they stay inside the
// project; a link at the target itself is replaced by the file (one that leads out of the
// project, or to a folder, is refused), so that a write never changes another name's file.
#include <sys/stat.h>

#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "base/confined_files.h"
#include "base/confined_walk.h"

namespace velk::confined {

// How a replaced file reaches the disk. `Flushed`, for files the user edits: the old
// file's owner is kept where the process may, and file and folder are synced before the
// write answers. `Plain` leaves the syncing to the system.
enum class Durability { Plain, Flushed };

// Files written under temporary names and renamed into place together or one by one;
// whatever was not renamed is removed when the batch ends. Several threads may stage into
// one batch at once, the bytes written side by side.
class StagedFiles {
 public:
  explicit StagedFiles(const ProjectFolder& root) : root_(root) {}
  StagedFiles(const StagedFiles&) = delete;
  StagedFiles& operator=(const StagedFiles&) = delete;
  ~StagedFiles();

  // Writes the bytes beside the target. A folder at the target is refused (EISDIR), as is
  // a device, pipe or socket (EINVAL). A target that does not exist but differs only in
  // letter case from an existing file is that file. The old file's permissions stay. A
  // target that a file staged before in this batch already lands in is refused: one batch
  // never writes two files into one.
  Access<Ok> stage(std::string_view relative, std::string_view bytes, Durability durability = Durability::Plain);

  // The same, answering the file's place in the batch, for `commit` to rename it alone.
  using Ticket = size_t;
  Access<Ticket> stage_apart(std::string_view relative, std::string_view bytes);

  // Stages the file and renames it, with what was staged before it, at once: for a run
  // of writes that each stand on their own but share the listings of their folders.
  Access<Ok> write_now(std::string_view relative, std::string_view bytes);

  // Renames the staged files not yet renamed, in staging order. The first that fails stops
  // the batch; it is named by its relative path.
  struct Failure {
    std::string relative;
    AccessError error;
  };
  Result<Ok, Failure> commit_all();
  // Renames one staged file; a failure leaves no temporary file behind.
  Access<Ok> commit(Ticket ticket);

  // Brings the folders of the staged files to the disk, with the renames done in them.
  void sync_folders() const;

 private:
  struct Staged {
    SharedDescriptor folder;
    std::string temporary;
    std::string target;
    std::string relative;
    bool committed = false;
  };
  Access<Ticket> stage_file(std::string_view relative, std::string_view bytes, Durability durability);
  // Renames one staged file, under the lock.
  Access<Ok> rename_into_place(Staged& file);
  // One descriptor per distinct folder, however many files are staged in it.
  SharedDescriptor shared_folder(SharedDescriptor folder);
  // Holds a shared lock on the folder until the batch ends, so that a sweep of leftover
  // temporaries, in this process or another, leaves this batch's alone.
  void hold_folder(int folder);
  // Takes the name in the folder for this batch, letter case aside; false when it was taken.
  bool claim_target(int folder, std::string_view name);

  struct Held {
    dev_t device;
    ino_t inode;
    fsys::FileDescriptor lock;
  };

  const ProjectFolder& root_;
  // Guards what follows: the walk to a target, the claims and the list of staged files are
  // taken in turn; only the bytes are written outside it.
  mutable std::mutex mutex_;
  FolderNames names_;
  std::vector<Staged> staged_;
  size_t uncommitted_from_ = 0;  // every staged file before it is renamed
  std::vector<Held> held_;
  std::set<std::tuple<dev_t, ino_t, std::string>> claimed_;
};

// Replaces one file as `StagedFiles` does. On failure the old file is untouched and no
// temporary file stays.
Access<Ok> replace_file(const ProjectFolder& root, std::string_view relative, std::string_view bytes,
                        Durability durability);

// Removes the temporary files that a killed run left in `folder`: regular files named
// exactly as the staged writes name them, last changed before `run_started`. Nothing else
// is touched; failures are ignored. While any batch has files staged in the folder, nothing
// is removed.
void remove_stale_temporaries(const ProjectFolder& root, std::string_view folder,
                              std::chrono::system_clock::time_point run_started);

}  // namespace velk::confined
