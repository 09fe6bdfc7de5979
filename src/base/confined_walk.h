#pragma once
// The resolution under every confined file operation. A path below the opened folder is
// entered one component at a time, each opened relative to the folder before it and
// never through a link; a link is read and its target walked in turn. A ".." climbs back
// to the folder already held (never above the opened one), and an absolute link must
// name a place inside the opened folder's canonical path. Where the kernel offers a
// confined lookup of its own (openat2 with RESOLVE_BENEATH), it answers first and the
// walk decides only what it leaves open.
#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/confined_files.h"

namespace velk::confined {

// Where a path leads: the folder holding its last component, open as a path descriptor,
// and that component's name, which named no link when it was looked at (unless the walk
// was told to keep a last link; "." when the path names a folder). The entry itself may be
// missing.
struct Place {
  SharedDescriptor folder;
  std::string name;
  // The entry's own status as the walk saw it; none when it was missing (or is the folder).
  std::optional<struct stat> status;
};

// The names of folders listed once for many lookups in other letter cases, as a run of
// writes that makes many new files in one folder needs them; the names it makes are added.
// A name another process makes or removes meanwhile may be missed, which at worst makes a
// file that differs from another only in letter case.
class FolderNames {
 public:
  // As `find_in_other_case` below, from the folder's listing taken at its first use.
  std::optional<std::string> find_in_other_case(int folder, std::string_view name);
  void add(int folder, std::string_view name);

 private:
  struct Listing {
    dev_t device;
    ino_t inode;
    std::multimap<std::string, std::string> by_folded_name;
  };
  Listing* listing_of(int folder);
  std::vector<Listing> listings_;
};

struct WalkOptions {
  // The last component too is entered as a folder; the place is then (it, ".").
  bool enter_last = false;
  // Missing folders on the way are created.
  bool make_folders = false;
  // Where names in other letter cases are sought; none: in a fresh listing each time.
  FolderNames* names = nullptr;
  // A link at the last component is not followed: the place is the link's own entry.
  bool keep_last_link = false;
};

Access<Place> locate(const ProjectFolder& root, std::string_view relative, WalkOptions options = {});

// The kernel's confined open of `relative` with `flags`, when its answer is final: an
// opened descriptor or a plain failure. None when the walk must decide: no such call, a
// link leading out or an absolute one, a race the kernel noticed, or a missing name that
// may exist in another letter case.
std::optional<Access<fsys::FileDescriptor>> kernel_open(const ProjectFolder& root, std::string_view relative,
                                                        int flags);

// Whether the kernel offers the confined lookup, tried on an opened folder.
bool kernel_can_confine(int folder);

// The entry of `folder` whose name equals `name` but for letter case, first in byte order.
std::optional<std::string> find_in_other_case(int folder, std::string_view name);

}  // namespace velk::confined
