#pragma once
// Thin POSIX layer of the host. Failures carry the errno value so that callers can
// build the system's error text. A path holding a zero byte never reaches the system:
// it counts as missing, or fails with EINVAL.
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace velk::fsys {

using std::filesystem::path;

// Owns a descriptor: closed when it goes out of scope, or by close(), which reports a failure.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  ~FileDescriptor();
  int get() const { return fd_; }
  int close();
  // Gives the descriptor up without closing it.
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// The reason given for reading a pipe, socket or device as a file.
inline constexpr std::string_view kNotRegularFile = "not a regular file";

template <class T>
using SysResult = Result<T, int>;
inline Err<int> sys_fail(int errnum) { return Err<int>{errnum}; }

// Status following symbolic links; none when it cannot be read.
std::optional<struct stat> status_of(const path& p);
// Status of the entry itself (a link is not followed).
std::optional<struct stat> link_status_of(const path& p);

bool exists(const path& p);
bool is_regular_file(const path& p);
bool is_folder(const path& p);

// Modification time in whole seconds since 1970; none when unreadable or before 1970.
std::optional<uint64_t> modification_seconds(const struct stat& st);

// The whole of a regular file as bytes; the error is the system's error text. Anything
// else is refused without waiting on it: a folder with the system's text for reading
// one, a pipe, socket or device with "not a regular file". At most the size the file
// had when opened is read.
Result<std::string> read_whole_file(const path& p);

// Reads up to `size` bytes of an open file; fewer when it shrinks meanwhile.
SysResult<std::string> read_up_to(int fd, size_t size);

// Names of a folder's entries in listing order, without "." and "..". An entry that
// cannot be read ends the listing quietly.
SysResult<std::vector<std::string>> list_names(const path& folder);

// Absolute path with every link, "." and ".." resolved; the path must exist.
SysResult<path> canonical(const path& p);

// Creates the folder and every missing folder above it (0777 before the umask).
SysResult<Ok> create_folders(const path& folder);

}  // namespace velk::fsys
