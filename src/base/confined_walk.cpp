#include "base/confined_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <deque>
#include <vector>

#include "base/letter_case.h"

namespace velk::confined {
namespace {

// As many links as the kernel follows in one lookup.
constexpr int kMostLinks = 40;
// How often one name may change between being looked at and being used before giving up.
constexpr int kMostTries = 8;

SharedDescriptor share(int fd) { return std::make_shared<const fsys::FileDescriptor>(fd); }

int confined_openat2(int folder, const char* relative, int flags) {
  open_how how{};
  how.flags = static_cast<uint64_t>(flags | O_CLOEXEC);
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  return static_cast<int>(::syscall(SYS_openat2, folder, relative, &how, sizeof how));
}

// The link's target, or none when the entry is no link (any more).
std::optional<std::string> read_link(int folder, const std::string& name) {
  std::string target(256, '\0');
  for (;;) {
    const ssize_t n = ::readlinkat(folder, name.c_str(), target.data(), target.size());
    if (n < 0) return std::nullopt;
    if (static_cast<size_t>(n) < target.size()) {
      target.resize(static_cast<size_t>(n));
      return target;
    }
    target.resize(target.size() * 2);
  }
}

// The components of `text` that name something: no empty ones, no ".".
std::vector<std::string> components(std::string_view text) {
  std::vector<std::string> parts;
  while (!text.empty()) {
    const size_t slash = text.find('/');
    const std::string_view part = text.substr(0, slash);
    if (!part.empty() && part != ".") parts.emplace_back(part);
    if (slash == std::string_view::npos) break;
    text.remove_prefix(slash + 1);
  }
  return parts;
}

// What is left of an absolute `target` below `base`, or none when it does not start there.
std::optional<std::vector<std::string>> below(const path& base, std::string_view target) {
  const std::vector<std::string> outer = components(base.native());
  std::vector<std::string> inner = components(target);
  if (inner.size() < outer.size()) return std::nullopt;
  for (size_t i = 0; i < outer.size(); ++i) {
    if (inner[i] != outer[i]) return std::nullopt;
  }
  inner.erase(inner.begin(), inner.begin() + static_cast<std::ptrdiff_t>(outer.size()));
  return inner;
}

class Walker {
 public:
  Walker(const ProjectFolder& root, WalkOptions options) : root_(root), options_(options) {
    folders_.push_back(root.descriptor());
  }

  Access<Place> run(std::string_view relative) {
    // Refused before anything is looked at or made.
    if (leaves_by_text(relative)) return refuse(AccessError::outside());
    // A text ending in "/" names a folder, as it does for the system.
    if (relative.ends_with('/') && !options_.enter_last) {
      options_.enter_last = true;
      names_folder_ = true;
    }
    queue_front(components(relative));
    while (!pending_.empty()) {
      std::string name = std::move(pending_.front());
      pending_.pop_front();
      if (name == "..") {
        if (folders_.size() == 1) return refuse(AccessError::outside());
        folders_.pop_back();
        continue;
      }
      if (pending_.empty() && !options_.enter_last) {
        auto last = look_at_last(std::move(name));
        if (!last) return refuse(last.error());
        if (*last) return std::move(**last);
      } else if (auto entered = enter(std::move(name)); !entered) {
        return refuse(entered.error());
      }
    }
    return Place{folders_.back(), ".", std::nullopt};
  }

 private:
  int top() const { return folders_.back()->get(); }

  std::optional<std::string> other_case(std::string_view name) {
    return options_.names ? options_.names->find_in_other_case(top(), name) : find_in_other_case(top(), name);
  }

  void queue_front(const std::vector<std::string>& parts) {
    pending_.insert(pending_.begin(), parts.begin(), parts.end());
  }

  // Goes on with the target of a link met on the way.
  Access<Ok> follow(std::string_view target) {
    if (++links_ > kMostLinks) return refuse(AccessError::system(ELOOP));
    if (target.empty()) return refuse(AccessError::system(ENOENT));
    if (!target.starts_with('/')) {
      queue_front(components(target));
      return Ok{};
    }
    const auto& base = root_.canonical();
    auto rest = base ? below(*base, target) : std::nullopt;
    if (!rest) return refuse(AccessError::outside());
    folders_.resize(1);
    queue_front(*rest);
    return Ok{};
  }

  // Enters the folder `name` of the current folder, following a link, finding the name in
  // another letter case, or making the folder, as needed.
  Access<Ok> enter(std::string name) {
    bool searched = false;
    for (int tries = 0; tries < kMostTries; ++tries) {
      const int fd = ::openat(top(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (fd >= 0) {
        folders_.push_back(share(fd));
        return Ok{};
      }
      const int error = errno;
      if (error == ENOTDIR || error == ELOOP) {
        if (auto target = read_link(top(), name)) return follow(*target);
        if (errno == EINVAL) {
          if (names_folder_ && pending_.empty()) return refuse(AccessError::not_a_folder());
          return refuse(AccessError::system(options_.make_folders ? EEXIST : ENOTDIR));
        }
        continue;  // changed while looked at
      }
      if (error != ENOENT) return refuse(AccessError::system(error));
      if (!searched) {
        searched = true;
        if (auto other = other_case(name)) {
          name = std::move(*other);
          continue;
        }
      }
      if (!options_.make_folders) return refuse(AccessError::system(ENOENT));
      if (::mkdirat(top(), name.c_str(), 0777) != 0 && errno != EEXIST) return refuse(AccessError::system(errno));
    }
    return refuse(AccessError::system(EAGAIN));
  }

  // The place of the last component when it names no link (or nothing), none when a link
  // was followed and the walk goes on.
  Access<std::optional<Place>> look_at_last(std::string name) {
    bool searched = false;
    for (int tries = 0; tries < kMostTries; ++tries) {
      struct stat st {};
      if (::fstatat(top(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!S_ISLNK(st.st_mode) || options_.keep_last_link) {
          return std::optional<Place>(Place{folders_.back(), std::move(name), st});
        }
        if (auto target = read_link(top(), name)) {
          if (auto followed = follow(*target); !followed) return refuse(followed.error());
          return std::optional<Place>();
        }
        continue;  // changed while looked at
      }
      if (errno != ENOENT) return refuse(AccessError::system(errno));
      auto other = searched ? std::nullopt : other_case(name);
      // Missing: the place to create it.
      if (!other) return std::optional<Place>(Place{folders_.back(), std::move(name), std::nullopt});
      searched = true;
      name = std::move(*other);
    }
    return refuse(AccessError::system(EAGAIN));
  }

  const ProjectFolder& root_;
  WalkOptions options_;
  std::vector<SharedDescriptor> folders_;  // the opened folder first, then each one entered
  std::deque<std::string> pending_;
  int links_ = 0;
  bool names_folder_ = false;  // the text ended in "/"
};

}  // namespace

Access<Place> locate(const ProjectFolder& root, std::string_view relative, WalkOptions options) {
  return Walker(root, options).run(relative);
}

std::optional<Access<fsys::FileDescriptor>> kernel_open(const ProjectFolder& root, std::string_view relative,
                                                        int flags) {
  if (!root.kernel_confines()) return std::nullopt;
  const std::string text = relative.empty() ? std::string(".") : std::string(relative);
  const int fd = confined_openat2(root.descriptor()->get(), text.c_str(), flags);
  if (fd >= 0) return Access<fsys::FileDescriptor>(fsys::FileDescriptor(fd));
  switch (errno) {
    case EXDEV:    // leads out, or through an absolute link
    case ELOOP:    // a magic link, or links too deep
    case EAGAIN:   // a rename raced the lookup
    case ENOENT:   // may exist in another letter case
    case ENOTDIR:  // the same, for a part on the way
    case ENOSYS:
    case EPERM:
    case EINVAL:
    case E2BIG:
    case EINTR:
      return std::nullopt;
    default:
      return Access<fsys::FileDescriptor>(refuse(AccessError::system(errno)));
  }
}

bool kernel_can_confine(int folder) {
  const int fd = confined_openat2(folder, ".", O_PATH);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

namespace {

// Calls `take` with every entry name of the folder but "." and "..".
template <class Take>
void each_name(int folder, const Take& take) {
  const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") take(name);
  }
  ::closedir(dir);
}

}  // namespace

std::optional<std::string> find_in_other_case(int folder, std::string_view name) {
  const std::string wanted = fold_letter_case(name);
  std::optional<std::string> found;
  each_name(folder, [&](std::string_view candidate) {
    if (candidate == name || (found && candidate >= *found)) return;
    if (fold_letter_case(candidate) == wanted) found = std::string(candidate);
  });
  return found;
}

FolderNames::Listing* FolderNames::listing_of(int folder) {
  struct stat st {};
  if (::fstat(folder, &st) != 0) return nullptr;
  for (Listing& listing : listings_) {
    if (listing.device == st.st_dev && listing.inode == st.st_ino) return &listing;
  }
  Listing& listing = listings_.emplace_back(Listing{st.st_dev, st.st_ino, {}});
  each_name(folder,
            [&](std::string_view name) { listing.by_folded_name.emplace(fold_letter_case(name), std::string(name)); });
  return &listing;
}

std::optional<std::string> FolderNames::find_in_other_case(int folder, std::string_view name) {
  const Listing* listing = listing_of(folder);
  if (!listing) return confined::find_in_other_case(folder, name);
  std::optional<std::string> found;
  const auto [first, last] = listing->by_folded_name.equal_range(fold_letter_case(name));
  for (auto it = first; it != last; ++it) {
    if (it->second != name && (!found || it->second < *found)) found = it->second;
  }
  return found;
}

void FolderNames::add(int folder, std::string_view name) {
  if (Listing* listing = listing_of(folder)) listing->by_folded_name.emplace(fold_letter_case(name), std::string(name));
}

}  // namespace velk::confined
