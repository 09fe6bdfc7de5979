#include "base/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <random>

#include "base/file_system.h"
#include "base/system_text.h"

namespace velk {
namespace fs = std::filesystem;

namespace {

Status<> write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(system_error_text(errno));
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return Ok{};
}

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

// The file a write to `target` lands in: a link (also a dangling one) is followed to its
// target, so that projects that link files keep their links.
Result<fs::path> follow_links_for_write(fs::path target) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink(target.c_str(), buffer, sizeof buffer);
    if (n < 0) return fail(system_error_text(errno));
    const fs::path link_target(std::string(buffer, static_cast<size_t>(n)));
    target = link_target.is_absolute() ? link_target : target.parent_path() / link_target;
  }
  return fail(system_error_text(ELOOP));
}

}  // namespace

Result<StagedFile> stage_file(const fs::path& link_or_target, std::string_view bytes) {
  auto destination = follow_links_for_write(link_or_target);
  if (!destination) return fail(destination.error());
  const fs::path& target = *destination;
  std::random_device random;
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  // A short prefix of the name keeps the temporary name within the name-length limit.
  const std::string base = "." + target.filename().native().substr(0, kTemporaryNameKept) + std::string(kTemporaryMark);
  for (int attempt = 0; attempt < 16; ++attempt) {
    const fs::path temporary = folder / (base + std::to_string(random()) + std::string(kTemporaryEnd));
    // 0666 less the file-creation mask, as a plainly created file gets.
    fsys::FileDescriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd.get() < 0) {
      if (errno == EEXIST) continue;
      return fail(system_error_text(errno));
    }
    StagedFile staged{temporary, target};
    auto written = write_all(fd.get(), bytes);
    if (!written) {
      discard_staged(staged);
      return fail(written.error());
    }
    // A file being replaced keeps its permissions.
    struct stat old_status {};
    if (::stat(target.c_str(), &old_status) == 0 && S_ISREG(old_status.st_mode)) {
      (void)::fchmod(fd.get(), old_status.st_mode & 07777);
    }
    if (fd.close() != 0) {
      const int error = errno;
      discard_staged(staged);
      return fail(system_error_text(error));
    }
    return staged;
  }
  return fail(system_error_text(EEXIST));
}

Status<> commit_staged(const StagedFile& staged) {
  if (::rename(staged.temporary.c_str(), staged.target.c_str()) != 0) {
    const int error = errno;
    discard_staged(staged);
    return fail(system_error_text(error));
  }
  return Ok{};
}

void discard_staged(const StagedFile& staged) { ::unlink(staged.temporary.c_str()); }

void remove_stale_temporaries(const fs::path& folder, std::chrono::system_clock::time_point run_started) {
  const auto names = fsys::list_names(folder);
  if (!names) return;
  const auto started = std::chrono::duration_cast<std::chrono::nanoseconds>(run_started.time_since_epoch()).count();
  for (const std::string& name : *names) {
    if (!is_temporary_name(name)) continue;
    const fs::path entry = (folder.empty() ? fs::path(".") : folder) / name;
    const auto st = fsys::link_status_of(entry);
    if (!st || !S_ISREG(st->st_mode)) continue;
    const long long changed = static_cast<long long>(st->st_mtim.tv_sec) * 1'000'000'000LL + st->st_mtim.tv_nsec;
    if (changed < started) ::unlink(entry.c_str());
  }
}

Status<> write_file_atomically(const fs::path& target, std::string_view bytes) {
  auto staged = stage_file(target, bytes);
  if (!staged) return fail(staged.error());
  return commit_staged(*staged);
}

namespace {

// Gives the staged file the old file's owner (where allowed) and flushes it to the disk.
Status<> make_durable(const fs::path& temporary, const struct stat* old) {
  // Read-only: the staged file may already carry the old file's read-only mode.
  fsys::FileDescriptor fd(::open(temporary.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return fail(system_error_text(errno));
  if (old && (old->st_uid != ::geteuid() || old->st_gid != ::getegid())) {
    // Keeping the owner needs the right to do so; without it the file stays ours.
    [[maybe_unused]] const int ignored = ::fchown(fd.get(), old->st_uid, old->st_gid);
  }
  if (::fsync(fd.get()) != 0 || fd.close() != 0) return fail(system_error_text(errno));
  return Ok{};
}

void sync_folder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

Status<> replace_file_contents(const fs::path& target, std::string_view bytes) {
  // A zero byte would cut the path short and name another file.
  if (target.native().find('\0') != std::string::npos) return fail(system_error_text(EINVAL));
  auto destination = follow_links_for_write(target);
  if (!destination) return fail(destination.error());
  struct stat old {};
  const bool replacing = ::stat(destination->c_str(), &old) == 0;
  if (replacing && S_ISDIR(old.st_mode)) return fail(system_error_text(EISDIR));
  // A device, pipe or socket cannot be replaced by a file.
  if (replacing && !S_ISREG(old.st_mode)) return fail(system_error_text(EINVAL));

  auto staged = stage_file(*destination, bytes);
  if (!staged) return fail(staged.error());
  if (auto durable = make_durable(staged->temporary, replacing ? &old : nullptr); !durable) {
    discard_staged(*staged);
    return durable;
  }
  if (auto committed = commit_staged(*staged); !committed) return committed;
  sync_folder(destination->parent_path());
  return Ok{};
}

}  // namespace velk
