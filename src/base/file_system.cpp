/*
 * Wraps POSIX calls so that a path is checked for a zero byte before the system sees it, and errno
 * is taken before another call can change it. Status lookups answer with an empty optional, the
 * other path calls with an errno value or its text. Reading a file goes through open, fstat and
 * read_up_to on one descriptor, so the checks and the bytes concern the same file even if the path
 * is replaced meanwhile.
 */
#include "base/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "base/system_text.h"

namespace velk::fsys {
namespace {

// c_str() ends at the first zero byte, so "a\0b" would otherwise reach the system as "a" and name
// another file.
bool has_nul(const path& p) { return p.native().find('\0') != std::string::npos; }

}  // namespace

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  // Without this test a self-move would close the descriptor and then keep its dead number.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.release();
  }
  return *this;
}

int FileDescriptor::close() {
  const int rc = ::close(fd_);
  // Cleared even when closing failed, so that the destructor cannot close a number the system may
  // have handed out again.
  fd_ = -1;
  return rc;
}

std::optional<struct stat> status_of(const path& p) {
  struct stat st {};
  if (has_nul(p) || ::stat(p.c_str(), &st) != 0) return std::nullopt;
  return st;
}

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
  // The cast would turn -1 into 18446744073709551615.
  if (st.st_mtim.tv_sec < 0) return std::nullopt;
  return static_cast<uint64_t>(st.st_mtim.tv_sec);
}

Result<std::string> read_whole_file(const path& p) {
  if (has_nul(p)) return fail(system_error_text(EINVAL));
  // Non-blocking, so that opening a pipe with no writer returns at once.
  FileDescriptor fd(::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) return fail(system_error_text(errno));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return fail(system_error_text(errno));
  // A folder opens for reading without an error, so only its status tells it apart here.
  if (S_ISDIR(st.st_mode)) return fail(system_error_text(EISDIR));
  if (!S_ISREG(st.st_mode)) return fail(std::string(kNotRegularFile));
  auto bytes = read_up_to(fd.get(), static_cast<size_t>(st.st_size));
  if (!bytes) return fail(system_error_text(bytes.error()));
  return std::move(bytes).value();
}

SysResult<std::string> read_up_to(int fd, size_t size) {
  std::string bytes(size, '\0');
  size_t filled = 0;
  while (filled < size) {
    // One read may bring less than asked: with 10 bytes wanted and 4 delivered, the next read asks
    // for 6 at offset 4.
    const ssize_t n = ::read(fd, bytes.data() + filled, size - filled);
    if (n < 0) {
      if (errno == EINTR) continue;
      return sys_fail(errno);
    }
    if (n == 0) break;  // the file shrank while we read it
    filled += static_cast<size_t>(n);
  }
  bytes.resize(filled);
  return bytes;
}

SysResult<std::vector<std::string>> list_names(const path& folder) {
  if (has_nul(folder)) return sys_fail(EINVAL);
  // opendir("") would fail, so an empty path lists the current folder.
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return sys_fail(errno);
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    // Copied at once, as the next readdir may overwrite the entry.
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

SysResult<Ok> create_folders(const path& folder) {
  if (folder.empty()) return Ok{};
  if (has_nul(folder)) return sys_fail(EINVAL);
  if (::mkdir(folder.c_str(), 0777) == 0) return Ok{};
  int err = errno;
  // Something above is missing. With only "a" present, "a/b/c" fails here, the recursion makes
  // "a/b", and the second mkdir then succeeds.
  if (err == ENOENT) {
    const path parent = folder.parent_path();
    // The root is its own parent and a single relative name has an empty one; both end the
    // recursion.
    if (!parent.empty() && parent != folder) {
      if (auto made = create_folders(parent); !made) return made;
      if (::mkdir(folder.c_str(), 0777) == 0) return Ok{};
      err = errno;
    }
  }
  // A folder already there, or made by another process meanwhile, counts as success; a file in its
  // place keeps the mkdir error.
  if (is_folder(folder)) return Ok{};
  return sys_fail(err);
}

}  // namespace velk::fsys
