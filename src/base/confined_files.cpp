/*
 * Gives access to files and folders by paths relative to an opened project folder, refusing those
 * that lead outside it. Lookups start from the folder's descriptor and first try a lookup confined
 * by the kernel; where that gives no answer, a walk through the path finds the folder and name to
 * use. Failures come back as an AccessError, which holds the kind of refusal and is turned into
 * text only when a caller asks for its reason or message.
 */
#include "base/confined_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include "base/confined_walk.h"
#include "base/system_text.h"

namespace velk::confined {
namespace {

// A zero byte would cut the text short and name another entry; no entry has one.
bool has_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// Tries once more when the entry became a link between the walk and its use.
constexpr int kMostTries = 8;

}  // namespace

std::string outside_refusal(std::string_view relative) {
  return "Refusing a path outside the project folder: " + lossy_utf8(relative);
}

// Judges the text alone and never looks at the disk, so links are not seen here. The depth must
// not fall below zero at any point: "a/../b" stays inside, while "a/../../b" goes 1, 0, -1 and
// leaves, even if later parts would lead back down.
bool leaves_by_text(std::string_view relative) {
  if (relative.starts_with('/')) return true;
  int depth = 0;
  while (!relative.empty()) {
    const size_t slash = relative.find('/');
    const std::string_view part = relative.substr(0, slash);
    if (part == "..") {
      if (--depth < 0) return true;
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
    if (slash == std::string_view::npos) break;
    relative.remove_prefix(slash + 1);
  }
  return false;
}

std::string AccessError::reason(std::string_view relative) const {
  switch (kind_) {
    case Kind::Outside:
      return outside_refusal(relative);
    case Kind::NotRegularFile:
      return std::string(fsys::kNotRegularFile);
    case Kind::TooLarge:
      // Shifting by 20 turns bytes into whole MiB, rounding down.
      return "the file is larger than " + std::to_string(limit_ >> 20) + " MiB, the most a text read takes";
    case Kind::WrittenTwice:
      return "another file of the same run is written there";
    // These kinds leave the switch and are described by the system error number stored with them.
    case Kind::NotFolder:
    case Kind::System:
      break;
  }
  return system_error_text(errnum_);
}

std::string AccessError::message(std::string_view relative, std::string_view prefix) const {
  // An outside refusal is a full sentence of its own, so the caller's prefix is left off.
  if (is_outside()) return outside_refusal(relative);
  return std::string(prefix) + reason(relative);
}

std::string join_relative(std::string_view folder, std::string_view name) {
  // Without this case the result would begin with "/" and count as an absolute path.
  if (folder.empty()) return std::string(name);
  std::string joined(folder);
  if (!joined.ends_with('/')) joined += '/';
  joined += name;
  return joined;
}

Access<ProjectFolder> ProjectFolder::open(const path& where, Lookup lookup) {
  if (where.empty() || has_nul(where.native())) return refuse(AccessError::system(ENOENT));
  // O_PATH only pins the folder as a starting point for later lookups and needs no read permission
  // on it. Lookups from the descriptor stay with this folder even if its path is renamed
  // afterwards.
  const int fd = ::open(where.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return refuse(AccessError::system(errno));
  auto canonical = fsys::canonical(where);
  const bool kernel = lookup == Lookup::KernelFirst && kernel_can_confine(fd);
  // The descriptor passes into shared ownership here. Failing to find the canonical path does not
  // fail the opening; the folder just goes without one.
  return ProjectFolder(where, std::make_shared<const fsys::FileDescriptor>(fd),
                       canonical ? std::optional<path>(*canonical) : std::nullopt, kernel);
}

path ProjectFolder::shown(std::string_view relative) const { return where_ / path(std::string(relative)); }

Access<struct stat> ProjectFolder::status(std::string_view relative) const {
  if (has_nul(relative)) return refuse(AccessError::system(ENOENT));
  struct stat st {};
  // An empty result means the kernel lookup was not used and the walk must decide. A result
  // holding an error is final and does not fall back to the walk.
  if (auto fast = kernel_open(*this, relative, O_PATH)) {
    if (!*fast) return refuse(fast->error());
    if (::fstat((*fast)->get(), &st) != 0) return refuse(AccessError::system(errno));
    return st;
  }
  auto place = locate(*this, relative);
  if (!place) return refuse(place.error());
  if (place->status) return *place->status;
  // Without a status, only the name "." stands for something that exists; any other name is a
  // missing entry.
  if (place->name != ".") return refuse(AccessError::system(ENOENT));
  // The path names a folder the walk entered.
  if (::fstat(place->folder->get(), &st) != 0) return refuse(AccessError::system(errno));
  return st;
}

Access<fsys::FileDescriptor> ProjectFolder::open_for_reading(std::string_view relative) const {
  if (has_nul(relative)) return refuse(AccessError::system(ENOENT));
  // Without waiting on a pipe that has no writer, and never taking a terminal.
  constexpr int kFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY;
  if (auto fast = kernel_open(*this, relative, kFlags)) return std::move(*fast);
  for (int tries = 0; tries < kMostTries; ++tries) {
    auto place = locate(*this, relative);
    if (!place) return refuse(place.error());
    // O_NOFOLLOW guards the gap after the walk: if the last entry has become a link by now, the
    // open fails with ELOOP instead of following it, and the path is walked again from the start.
    // When every try ends that way, the caller gets EAGAIN.
    const int fd = ::openat(place->folder->get(), place->name.c_str(), kFlags | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) return fsys::FileDescriptor(fd);
    if (errno != ELOOP) return refuse(AccessError::system(errno));
  }
  return refuse(AccessError::system(EAGAIN));
}

Access<std::string> ProjectFolder::read_file(std::string_view relative, uint64_t max_size) const {
  auto fd = open_for_reading(relative);
  if (!fd) return refuse(fd.error());
  struct stat st {};
  // The checks use the opened descriptor, not the path, so they describe the very file that is
  // read even if the entry is replaced meanwhile.
  if (::fstat(fd->get(), &st) != 0) return refuse(AccessError::system(errno));
  if (S_ISDIR(st.st_mode)) return refuse(AccessError::system(EISDIR));
  if (!S_ISREG(st.st_mode)) return refuse(AccessError::not_regular_file());
  // A file of exactly max_size bytes is still accepted.
  if (static_cast<uint64_t>(st.st_size) > max_size) return refuse(AccessError::too_large(max_size));
  auto bytes = fsys::read_up_to(fd->get(), static_cast<size_t>(st.st_size));
  if (!bytes) return refuse(AccessError::system(bytes.error()));
  return std::move(bytes).value();
}

Access<fsys::FileDescriptor> ProjectFolder::open_folder(std::string_view relative) const {
  if (has_nul(relative)) return refuse(AccessError::system(ENOENT));
  if (auto fast = kernel_open(*this, relative, O_RDONLY | O_DIRECTORY)) return std::move(*fast);
  auto place = locate(*this, relative, {.enter_last = true});
  if (!place) return refuse(place.error());
  // The walk has entered the last part, so "." is the wanted folder itself. Opening it anew gives
  // the caller a descriptor with its own reading position.
  const int fd = ::openat(place->folder->get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return refuse(AccessError::system(errno));
  return fsys::FileDescriptor(fd);
}

Access<std::vector<FolderEntry>> ProjectFolder::list(std::string_view relative) const {
  auto fd = open_folder(relative);
  if (!fd) return refuse(fd.error());
  DIR* dir = ::fdopendir(fd->get());
  if (dir == nullptr) return refuse(AccessError::system(errno));
  fd->release();  // the listing owns it now
  std::vector<FolderEntry> entries;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    // One entry that cannot be examined, perhaps because it was just deleted, keeps its error in
    // the list and does not spoil the rest.
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      entries.push_back({std::string(name), refuse(AccessError::system(errno))});
    } else if (S_ISLNK(st.st_mode)) {
      // A link is resolved through status(), under the same confinement as other paths, so the
      // entry shows what it leads to or why that was refused.
      entries.push_back({std::string(name), status(join_relative(relative, name))});
    } else {
      entries.push_back({std::string(name), st});
    }
  }
  ::closedir(dir);
  return entries;
}

Access<Ok> ProjectFolder::create_folders(std::string_view relative) const {
  if (has_nul(relative)) return refuse(AccessError::system(EINVAL));
  // The walk does the work: it makes the missing folders as it goes and enters the last one too,
  // so nothing remains to be done with the place it returns.
  auto place = locate(*this, relative, {.enter_last = true, .make_folders = true});
  if (!place) return refuse(place.error());
  return Ok{};
}

}  // namespace velk::confined
