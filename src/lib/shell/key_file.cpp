/*
 * Writes the key through a raw descriptor: open and empty the file, set its mode, write, close.
 * Each failure returns a message naming the path.
 */
#include "lib/shell/key_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/system_text.h"

namespace velk::shell {

Status<> write_key_file(const std::filesystem::path& path, std::string_view key) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return fail("Failed to write " + display_path(path) + ": " + system_error_text(errno));
  // An existing file keeps its old mode on open; narrow it before the key goes in.
  if (::fchmod(fd, 0600) != 0) {
    // close may change errno, so the cause is saved first.
    const int err = errno;
    ::close(fd);
    return fail("Failed to write " + display_path(path) + ": " + system_error_text(err));
  }
  size_t written = 0;
  // write may take only part of the key, so the loop goes on from there.
  while (written < key.size()) {
    const ssize_t n = ::write(fd, key.data() + written, key.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      return fail("Failed to write " + display_path(path) + ": " + system_error_text(err));
    }
    written += static_cast<size_t>(n);
  }
  // close can report a late write error, so its failure counts too.
  if (::close(fd) != 0) return fail("Failed to write " + display_path(path) + ": " + system_error_text(errno));
  return Ok{};
}

}  // namespace velk::shell
