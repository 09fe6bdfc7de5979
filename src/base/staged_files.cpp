#include "base/staged_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <random>

#include "base/confined_walk.h"
#include "base/letter_case.h"

namespace velk::confined {
namespace {

constexpr std::string_view kTemporaryMark = ".velk-";
constexpr std::string_view kTemporaryEnd = ".tmp";
constexpr size_t kTemporaryNameKept = 64;

// "." + at most 64 bytes of the target's name + ".velk-" + digits + ".tmp".
bool is_temporary_name(std::string_view name) {
  if (!name.starts_with('.') || !name.ends_with(kTemporaryEnd)) return false;
  const size_t mark = name.rfind(kTemporaryMark);
  if (mark == std::string_view::npos || mark < 2 || mark - 1 > kTemporaryNameKept) return false;
  const std::string_view digits =
      name.substr(mark + kTemporaryMark.size(), name.size() - kTemporaryEnd.size() - mark - kTemporaryMark.size());
  return !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

Access<Ok> write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return refuse(AccessError::system(errno));
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return Ok{};
}

// Syncs a folder held as a path descriptor, which cannot be synced itself.
void sync_folder(int folder) {
  const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Fills a new temporary file; `old` is the status of the file it will replace, if any.
Access<Ok> fill(int fd, std::string_view bytes, const struct stat* old, Durability durability) {
  if (auto written = write_all(fd, bytes); !written) return written;
  if (old && durability == Durability::Flushed && (old->st_uid != ::geteuid() || old->st_gid != ::getegid())) {
    // Keeping the owner needs the right to do so; without it the file stays ours.
    [[maybe_unused]] const int ignored = ::fchown(fd, old->st_uid, old->st_gid);
  }
  // A file being replaced keeps its permissions.
  if (old) (void)::fchmod(fd, old->st_mode & 07777);
  if (durability == Durability::Flushed && ::fsync(fd) != 0) return refuse(AccessError::system(errno));
  return Ok{};
}

// flock, retried when a signal breaks the wait.
bool lock(int fd, int how) {
  while (::flock(fd, how) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace

StagedFiles::~StagedFiles() {
  for (size_t k = uncommitted_from_; k < staged_.size(); ++k) {
    if (!staged_[k].committed) ::unlinkat(staged_[k].folder->get(), staged_[k].temporary.c_str(), 0);
  }
}

SharedDescriptor StagedFiles::shared_folder(SharedDescriptor folder) {
  if (staged_.empty() || staged_.back().folder == folder) return folder;
  struct stat mine {};
  if (::fstat(folder->get(), &mine) != 0) return folder;
  for (const Staged& other : staged_) {
    struct stat theirs {};
    if (other.folder == folder) return folder;
    if (::fstat(other.folder->get(), &theirs) == 0 && theirs.st_dev == mine.st_dev && theirs.st_ino == mine.st_ino) {
      return other.folder;
    }
  }
  return folder;
}

Access<Ok> StagedFiles::stage(std::string_view relative, std::string_view bytes, Durability durability) {
  if (auto staged = stage_file(relative, bytes, durability); !staged) return refuse(staged.error());
  return Ok{};
}

Access<StagedFiles::Ticket> StagedFiles::stage_apart(std::string_view relative, std::string_view bytes) {
  return stage_file(relative, bytes, Durability::Plain);
}

Access<StagedFiles::Ticket> StagedFiles::stage_file(std::string_view relative, std::string_view bytes,
                                                    Durability durability) {
  if (relative.find('\0') != std::string_view::npos) return refuse(AccessError::system(EINVAL));
  std::unique_lock lock(mutex_);
  auto place = locate(root_, relative, {.names = &names_, .keep_last_link = true});
  if (!place) return refuse(place.error());
  if (place->name == ".") return refuse(AccessError::system(EISDIR));
  // What the walk saw there; the rename replaces whatever stands there by then.
  std::optional<struct stat> old = place->status;
  if (old && S_ISLNK(old->st_mode)) {
    // The file takes the link's place instead of being written through it, so that two
    // names never share one file's bytes; where the link leads still decides whether the
    // write may happen (never out of the project, never onto a folder).
    auto target = locate(root_, relative, {.names = &names_});
    if (!target) return refuse(target.error());
    if (target->name == ".") return refuse(AccessError::system(EISDIR));
    old = target->status;
  }
  if (old && S_ISDIR(old->st_mode)) return refuse(AccessError::system(EISDIR));
  if (old && !S_ISREG(old->st_mode)) return refuse(AccessError::system(EINVAL));
  const int folder = place->folder->get();
  if (!claim_target(folder, place->name)) return refuse(AccessError::written_twice());
  hold_folder(folder);
  lock.unlock();

  std::random_device random;
  // A short prefix of the name keeps the temporary name within the name-length limit.
  const std::string base = "." + place->name.substr(0, kTemporaryNameKept) + std::string(kTemporaryMark);
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string temporary = base + std::to_string(random()) + std::string(kTemporaryEnd);
    // 0666 less the file-creation mask, as a plainly created file gets.
    fsys::FileDescriptor fd(
        ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (fd.get() < 0) {
      if (errno == EEXIST) continue;
      return refuse(AccessError::system(errno));
    }
    auto filled = fill(fd.get(), bytes, old ? &*old : nullptr, durability);
    if (filled && fd.close() != 0) filled = refuse(AccessError::system(errno));
    if (!filled) {
      ::unlinkat(folder, temporary.c_str(), 0);
      return refuse(filled.error());
    }
    lock.lock();
    // Later writes in another letter case land in this file too.
    if (!place->status) names_.add(folder, place->name);
    staged_.push_back(
        {shared_folder(std::move(place->folder)), std::move(temporary), std::move(place->name), std::string(relative)});
    return staged_.size() - 1;
  }
  return refuse(AccessError::system(EEXIST));
}

bool StagedFiles::claim_target(int folder, std::string_view name) {
  struct stat st {};
  if (::fstat(folder, &st) != 0) return true;
  return claimed_.insert({st.st_dev, st.st_ino, fold_letter_case(name)}).second;
}

void StagedFiles::hold_folder(int folder) {
  struct stat st {};
  if (::fstat(folder, &st) != 0) return;
  for (const Held& held : held_) {
    if (held.device == st.st_dev && held.inode == st.st_ino) return;
  }
  fsys::FileDescriptor fd(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // A folder that cannot be opened for reading cannot be swept either.
  if (fd.get() < 0 || !lock(fd.get(), LOCK_SH)) return;
  held_.push_back({st.st_dev, st.st_ino, std::move(fd)});
}

Access<Ok> StagedFiles::rename_into_place(Staged& file) {
  file.committed = true;
  const int folder = file.folder->get();
  if (::renameat(folder, file.temporary.c_str(), folder, file.target.c_str()) != 0) {
    const int error = errno;
    ::unlinkat(folder, file.temporary.c_str(), 0);
    return refuse(AccessError::system(error));
  }
  return Ok{};
}

Result<Ok, StagedFiles::Failure> StagedFiles::commit_all() {
  std::lock_guard lock(mutex_);
  for (; uncommitted_from_ < staged_.size(); ++uncommitted_from_) {
    Staged& file = staged_[uncommitted_from_];
    if (file.committed) continue;
    if (auto renamed = rename_into_place(file); !renamed) {
      ++uncommitted_from_;
      return Err<Failure>{{file.relative, renamed.error()}};
    }
  }
  return Ok{};
}

Access<Ok> StagedFiles::commit(Ticket ticket) {
  std::lock_guard lock(mutex_);
  if (ticket >= staged_.size() || staged_[ticket].committed) return Ok{};
  return rename_into_place(staged_[ticket]);
}

Access<Ok> StagedFiles::write_now(std::string_view relative, std::string_view bytes) {
  if (auto staged = stage(relative, bytes); !staged) return staged;
  if (auto committed = commit_all(); !committed) return refuse(committed.error().error);
  return Ok{};
}

void StagedFiles::sync_folders() const {
  std::lock_guard lock(mutex_);
  for (size_t k = 0; k < staged_.size(); ++k) {
    if (k == 0 || staged_[k].folder != staged_[k - 1].folder) sync_folder(staged_[k].folder->get());
  }
}

Access<Ok> replace_file(const ProjectFolder& root, std::string_view relative, std::string_view bytes,
                        Durability durability) {
  StagedFiles batch(root);
  if (auto staged = batch.stage(relative, bytes, durability); !staged) return staged;
  if (auto committed = batch.commit_all(); !committed) return refuse(committed.error().error);
  if (durability == Durability::Flushed) batch.sync_folders();
  return Ok{};
}

void remove_stale_temporaries(const ProjectFolder& root, std::string_view folder,
                              std::chrono::system_clock::time_point run_started) {
  auto fd = root.open_folder(folder);
  if (!fd) return;
  // Writes under way hold the folder shared; their temporary files are not leftovers, so
  // the sweep waits for a later write that finds the folder free.
  if (!lock(fd->get(), LOCK_EX | LOCK_NB)) return;
  DIR* dir = ::fdopendir(fd->get());
  if (dir == nullptr) return;
  fd->release();
  const auto started = std::chrono::duration_cast<std::chrono::nanoseconds>(run_started.time_since_epoch()).count();
  while (const dirent* entry = ::readdir(dir)) {
    if (!is_temporary_name(entry->d_name)) continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    const long long changed = static_cast<long long>(st.st_mtim.tv_sec) * 1'000'000'000LL + st.st_mtim.tv_nsec;
    if (changed < started) ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}

}  // namespace velk::confined
