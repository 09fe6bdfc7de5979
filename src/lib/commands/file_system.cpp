/*
 * Wraps POSIX file calls so that failures come back as errno values or empty optionals, and
 * replaces files through a temporary file and a rename. A write follows links to the real
 * destination, checks what is there, fills and flushes a temporary file beside it, renames it into
 * place and then flushes the folder. Readers therefore see the old content or the new, not a
 * mixture. Nothing is kept between calls.
 */
#include "lib/commands/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace velk::commands::fsys {
namespace {

// A path may hold a zero byte, but c_str() ends there for the system: "a.rb\0b" would reach the
// file "a.rb". Callers therefore check before any system call.
bool has_nul(const path& p) { return p.native().find('\0') != std::string::npos; }

// Closes a descriptor when it goes out of scope.
class FileDescriptor {
 public:
  // Takes ownership of the descriptor. A negative value is allowed, so the result of a failed open
  // can be wrapped first and tested afterwards.
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now and reports the close's own failure (a delayed write error).
  int close_now() {
    const int rc = ::close(fd_);
    // Cleared even when the close failed, because Linux has released the number by then and a
    // second close could hit a descriptor opened since.
    fd_ = -1;
    return rc == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// Returns 0 or an errno value. A write may take fewer bytes than offered: if 4 of 10 go out, the
// next round offers the remaining 6.
int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

// The file a write to `target` lands in: a link (also a dangling one) is followed to
// its target, so that projects that link files keep their links.
SysResult<path> follow_links_for_write(path target) {
  // The hop limit ends circles such as a -> b -> a, which would otherwise never finish.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    // A path that cannot be examined is returned as it is: a missing one is simply a new file, and
    // other errors surface in the later calls.
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink(target.c_str(), buffer, sizeof buffer);
    if (n < 0) return sys_fail(errno);
    // readlink adds no terminating zero, so the length has to come from its result.
    const path link_target(std::string(buffer, static_cast<size_t>(n)));
    // A relative link counts from the folder that holds it: /p/a pointing to ../s/b gives
    // /p/../s/b.
    target = link_target.is_absolute() ? link_target : target.parent_path() / link_target;
  }
  return sys_fail(ELOOP);
}

// Six bytes become twelve hex digits. The result may still be taken; create_temporary_beside
// relies on O_EXCL to notice that.
std::string random_suffix() {
  unsigned char bytes[6] = {};
  if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    const auto fallback = static_cast<unsigned long>(::getpid()) ^ static_cast<unsigned long>(::time(nullptr));
    for (size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<unsigned char>(fallback >> (i * 5));
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

// Creates a new, empty temporary file beside `target`; 0666 before the umask.
SysResult<std::pair<path, int>> create_temporary_beside(const path& target) {
  // The temporary file must share the target's folder, since a rename cannot cross file systems.
  // Its name has at most 1 + 64 + 6 + 12 + 4 = 87 bytes.
  const path folder = target.parent_path();
  // A short prefix of the name keeps the temporary name within the name-length limit.
  const std::string base = "." + target.filename().string().substr(0, 64) + ".velk-";
  for (int attempt = 0; attempt < 16; ++attempt) {
    const path candidate = folder / (base + random_suffix() + ".tmp");
    // O_EXCL makes the open fail if the name exists, even as a link, so no existing file is
    // written to. Only that failure is worth another suffix.
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return std::pair<path, int>{candidate, fd};
    if (errno != EEXIST) return sys_fail(errno);
  }
  return sys_fail(EEXIST);
}

// Writes the bytes into the open temporary file and makes them durable.
int fill_temporary(FileDescriptor& fd, std::string_view bytes, const std::optional<struct stat>& old) {
  if (old) {
    // fchmod ignores the umask, so the old mode is restored exactly; the mask drops the file-type
    // bits.
    if (::fchmod(fd.get(), old->st_mode & 07777) != 0) return errno;
    // Keeping the owner only works with the right to do so; a failure leaves ours.
    if (old->st_uid != ::geteuid() || old->st_gid != ::getegid()) {
      [[maybe_unused]] const int ignored = ::fchown(fd.get(), old->st_uid, old->st_gid);
    }
  }
  if (const int err = write_all(fd.get(), bytes)) return err;
  // The bytes must reach the disk before the rename does, or a crash could leave the final name on
  // an incomplete file.
  if (::fsync(fd.get()) != 0) return errno;
  return fd.close_now();
}

// A rename is a change to the folder, so the folder needs its own flush. Failures are ignored
// because the new file is already in place.
void sync_folder(const path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

// Follows links, so a dangling link gives none. Any other failure, such as a denied permission,
// gives none as well.
std::optional<struct stat> status_of(const path& p) {
  struct stat st {};
  if (has_nul(p) || ::stat(p.c_str(), &st) != 0) return std::nullopt;
  return st;
}

// Describes a link itself instead of what it leads to, so a dangling link still has a status.
std::optional<struct stat> link_status_of(const path& p) {
  struct stat st {};
  if (has_nul(p) || ::lstat(p.c_str(), &st) != 0) return std::nullopt;
  return st;
}

bool exists(const path& p) { return status_of(p).has_value(); }

bool is_regular_file(const path& p) {
  const auto st = status_of(p);
  return st && S_ISREG(st->st_mode);
}

bool is_folder(const path& p) {
  const auto st = status_of(p);
  return st && S_ISDIR(st->st_mode);
}

std::optional<uint64_t> modification_seconds(const struct stat& st) {
  // A time before 1970 is negative and would wrap to a huge number in the unsigned result.
  if (st.st_mtim.tv_sec < 0) return std::nullopt;
  return static_cast<uint64_t>(st.st_mtim.tv_sec);
}

SysResult<std::string> read_file(const path& p) {
  if (has_nul(p)) return sys_fail(EINVAL);
  FileDescriptor fd(::open(p.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return sys_fail(errno);
  std::string bytes;
  struct stat st {};
  // The size only saves reallocations. The loop below reads to the real end, so files that report
  // size 0 or grow meanwhile also work.
  if (::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    bytes.reserve(static_cast<size_t>(st.st_size));
  }
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      // A folder fails here and not at the open: Linux opens it for reading but answers the read
      // with EISDIR.
      return sys_fail(errno);
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  return bytes;
}

SysResult<std::vector<std::string>> list_names(const path& folder) {
  if (has_nul(folder)) return sys_fail(EINVAL);
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return sys_fail(errno);
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    names.emplace_back(name);
  }
  ::closedir(dir);
  return names;
}

SysResult<path> canonical(const path& p) {
  if (has_nul(p)) return sys_fail(EINVAL);
  // realpath("") fails with ENOENT, as an empty path should.
  char* resolved = ::realpath(p.c_str(), nullptr);
  if (resolved == nullptr) return sys_fail(errno);
  path result(resolved);
  ::free(resolved);
  return result;
}

// Tries the folder itself first and climbs only when a parent is missing: for a/b/c with only a
// present, it makes a/b and then c.
SysResult<Ok> create_folders(const path& folder) {
  if (folder.empty()) return Ok{};
  if (has_nul(folder)) return sys_fail(EINVAL);
  if (::mkdir(folder.c_str(), 0777) == 0) return Ok{};
  int err = errno;
  if (err == ENOENT) {
    const path parent = folder.parent_path();
    if (!parent.empty() && parent != folder) {
      if (auto made = create_folders(parent); !made) return made;
      if (::mkdir(folder.c_str(), 0777) == 0) return Ok{};
      err = errno;
    }
  }
  // Covers a folder that was there already or that another process made meanwhile. A plain file in
  // its place keeps the EEXIST error.
  if (is_folder(folder)) return Ok{};
  return sys_fail(err);
}

SysResult<Ok> write_file_atomically(const path& target, std::string_view bytes) {
  if (has_nul(target)) return sys_fail(EINVAL);
  auto real_target = follow_links_for_write(target);
  if (!real_target) return sys_fail(real_target.error());
  const path& destination = *real_target;
  const std::optional<struct stat> old = status_of(destination);
  if (old && S_ISDIR(old->st_mode)) return sys_fail(EISDIR);
  // A device, pipe or socket cannot be replaced by a file.
  if (old && !S_ISREG(old->st_mode)) return sys_fail(EINVAL);

  auto temporary = create_temporary_beside(destination);
  if (!temporary) return sys_fail(temporary.error());
  const auto [temp_path, raw_fd] = *temporary;
  FileDescriptor fd(raw_fd);
  int err = fill_temporary(fd, bytes, old);
  if (err == 0 && ::rename(temp_path.c_str(), destination.c_str()) != 0) err = errno;
  // The error was saved before the unlink, which may overwrite errno.
  if (err != 0) {
    ::unlink(temp_path.c_str());
    return sys_fail(err);
  }
  sync_folder(destination.parent_path());
  return Ok{};
}

}  // namespace velk::commands::fsys
