#pragma once
// Files of one project folder, every one opened relative to the already-opened folder,
// component by component: no link, and no link swapped in while a call runs, leads a
// read or a write out of it, because the check and the use are the same open. Links
// that stay inside the folder keep working. A game folder from elsewhere is the normal
// input of the program, so every path below it is untrusted.
//
// `relative` texts name paths below the folder ("YAML/System.yaml"); "." and empty
// components are skipped, ".." climbs back (never above the folder), and a text that ends
// in "/" names a folder, as it does for the system. Game folders come
// from systems whose names ignore letter case, so a name that does not exist exactly is
// sought in other letter cases: an exact match always wins, and among several others the
// first in byte order is taken. Writes therefore never make a second file that differs
// from an existing one only in letter case.
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_system.h"
#include "base/result.h"

namespace velk::confined {

using std::filesystem::path;

// The most a whole-file read takes unless told otherwise: as much as a write may send.
inline constexpr uint64_t kMaxFileRead = 256ull << 20;

// Why a confined operation failed.
class AccessError {
 public:
  static AccessError outside() { return AccessError(Kind::Outside, 0); }
  static AccessError system(int errnum) { return AccessError(Kind::System, errnum); }
  static AccessError not_regular_file() { return AccessError(Kind::NotRegularFile, 0); }
  // A path that ends in "/" names a file: the system's "not a folder", not a missing entry.
  static AccessError not_a_folder() { return AccessError(Kind::NotFolder, ENOTDIR); }
  // A file larger than a read takes; `limit` in bytes.
  static AccessError too_large(uint64_t limit) { return AccessError(Kind::TooLarge, EFBIG, limit); }
  // A second output of one batch of writes that would land in a file the batch wrote.
  static AccessError written_twice() { return AccessError(Kind::WrittenTwice, EEXIST); }

  // The path, once its links are followed, leads out of the folder.
  bool is_outside() const { return kind_ == Kind::Outside; }
  // Nothing stands at the path (or a part of it on the way is not a folder).
  bool is_missing() const { return kind_ == Kind::System && (errnum_ == ENOENT || errnum_ == ENOTDIR); }
  bool is_too_large() const { return kind_ == Kind::TooLarge; }
  // The system's error number; 0 for a path outside and for a file that is not a regular one.
  int errnum() const { return errnum_; }

  // The system's error text, "not a regular file", the size limit or the double write; for
  // a path outside, the refusal.
  std::string reason(std::string_view relative) const;
  // The refusal alone for a path outside, else `prefix` followed by the reason.
  std::string message(std::string_view relative, std::string_view prefix = "") const;

 private:
  enum class Kind { Outside, System, NotRegularFile, NotFolder, TooLarge, WrittenTwice };
  AccessError(Kind kind, int errnum, uint64_t limit = 0) : kind_(kind), errnum_(errnum), limit_(limit) {}
  Kind kind_;
  int errnum_;
  uint64_t limit_;
};

// "Refusing a path outside the project folder: <relative>".
std::string outside_refusal(std::string_view relative);

// Whether the text alone leads out: an absolute path, or ".." climbing above the folder.
bool leaves_by_text(std::string_view relative);

template <class T>
using Access = Result<T, AccessError>;
inline Err<AccessError> refuse(AccessError error) { return Err<AccessError>{error}; }

// One entry of a listed folder: its name and its status with links followed inside the
// folder (an error for a dangling link, or one that leads outside).
struct FolderEntry {
  std::string name;
  Access<struct stat> status;
};

using SharedDescriptor = std::shared_ptr<const fsys::FileDescriptor>;

// Who resolves the paths: the kernel's own confined lookup where it has one (the walk
// then decides only what the kernel leaves open), or the walk alone.
enum class Lookup { KernelFirst, WalkOnly };

class ProjectFolder {
 public:
  // Opens the folder itself; links in `where` are followed (the user chose it). The
  // empty path names no folder: it is missing, never the working folder.
  static Access<ProjectFolder> open(const path& where, Lookup lookup = Lookup::KernelFirst);

  // The path the folder was opened by, and `relative` joined to it, for messages.
  const path& where() const { return where_; }
  path shown(std::string_view relative) const;

  // Status of the entry, links followed.
  Access<struct stat> status(std::string_view relative) const;
  bool exists(std::string_view relative) const { return status(relative).ok(); }

  // An existing entry opened for reading (a pipe without waiting for a writer).
  Access<fsys::FileDescriptor> open_for_reading(std::string_view relative) const;
  // The whole of a regular file; a folder fails with the system's error for reading one,
  // a pipe, socket or device as not a regular file, and a file larger than `max_size` as
  // too large before any of it is read.
  Access<std::string> read_file(std::string_view relative, uint64_t max_size = kMaxFileRead) const;

  // A folder opened for listing.
  Access<fsys::FileDescriptor> open_folder(std::string_view relative) const;
  // The entries of a folder in listing order, without "." and "..". An entry that cannot
  // be read ends the listing quietly.
  Access<std::vector<FolderEntry>> list(std::string_view relative) const;

  // Creates the folder and every missing folder above it (0777 before the umask). A file
  // where a folder should be fails with EEXIST.
  Access<Ok> create_folders(std::string_view relative) const;

  // For the resolution and the writes: the folder's descriptor, the canonical path that
  // absolute links must lie within, and whether the kernel confines a lookup by itself.
  const SharedDescriptor& descriptor() const { return fd_; }
  const std::optional<path>& canonical() const { return canonical_; }
  bool kernel_confines() const { return kernel_confines_; }

 private:
  ProjectFolder(path where, SharedDescriptor fd, std::optional<path> canonical, bool kernel_confines)
      : where_(std::move(where)),
        fd_(std::move(fd)),
        canonical_(std::move(canonical)),
        kernel_confines_(kernel_confines) {}

  path where_;
  SharedDescriptor fd_;
  std::optional<path> canonical_;
  bool kernel_confines_;
};

// `folder` + "/" + `name`, or `name` alone for the folder itself (empty `folder`).
std::string join_relative(std::string_view folder, std::string_view name);

}  // namespace velk::confined
