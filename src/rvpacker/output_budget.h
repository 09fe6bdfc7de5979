#pragma once
// How much one unpack may write in all, script files and YAML files together, so that data
// that inflates without end (a few megabytes of zlib records can stand for gigabytes) stops
// at a limit instead of filling the user's disk.
#include <atomic>
#include <cstdint>
#include <string>

#include "base/confined_files.h"

namespace velk::rvpacker {

// At most this much, and never more than the free space of the project's file system less
// `kFreeSpaceKept`.
inline constexpr uint64_t kMostWrittenByUnpack = uint64_t{4} << 30;
inline constexpr uint64_t kFreeSpaceKept = uint64_t{256} << 20;

class OutputBudget {
 public:
  explicit OutputBudget(uint64_t limit) : limit_(limit), left_(limit) {}
  // The smaller of `kMostWrittenByUnpack` and the project's free space less `kFreeSpaceKept`.
  static OutputBudget for_project(const confined::ProjectFolder& project);

  uint64_t left() const { return left_; }
  // Counts `bytes` as written; false, counting nothing, when they do not fit.
  bool take(uint64_t bytes);
  // Why the unpack stops, naming the limit.
  std::string refusal() const;

 private:
  uint64_t limit_;
  uint64_t left_;
};

// What writes made ahead of their turn, on several threads at once, may take of a budget's
// limit in all: they stay within it whichever thread is first, while the budget itself
// counts each write again in its turn and alone decides what is refused.
class AheadBudget {
 public:
  explicit AheadBudget(uint64_t limit) : left_(limit) {}
  // Counts `bytes` as written; false, counting nothing, when they do not fit.
  bool take(uint64_t bytes);

 private:
  std::atomic<uint64_t> left_;
};

}  // namespace velk::rvpacker
