/*
 * Counts an unpack's bytes against a limit: OutputBudget in a plain counter, AheadBudget in an
 * atomic one that several threads can draw on.
 */
#include "rvpacker/output_budget.h"

#include <sys/statvfs.h>

#include <algorithm>

namespace velk::rvpacker {
namespace {

std::string size_text(uint64_t bytes) {
  if (bytes < (uint64_t{1} << 20)) return std::to_string(bytes) + " bytes";
  return std::to_string(bytes >> 20) + " MiB";
}

}  // namespace

OutputBudget OutputBudget::for_project(const confined::ProjectFolder& project) {
  struct statvfs disk {};
  if (::fstatvfs(project.descriptor()->get(), &disk) != 0) return OutputBudget(kMostWrittenByUnpack);
  const uint64_t free = static_cast<uint64_t>(disk.f_bavail) * disk.f_frsize;
  // With 1 GiB available the limit is 768 MiB; at 256 MiB or less it is 0, because the unsigned
  // subtraction would wrap.
  return OutputBudget(std::min(kMostWrittenByUnpack, free > kFreeSpaceKept ? free - kFreeSpaceKept : 0));
}

bool OutputBudget::take(uint64_t bytes) {
  if (bytes > left_) return false;
  left_ -= bytes;
  return true;
}

bool AheadBudget::take(uint64_t bytes) {
  uint64_t left = left_.load(std::memory_order_relaxed);
  while (bytes <= left) {
    // A failed exchange reloads `left`, so the loop tests the fit again against what other threads
    // have taken.
    if (left_.compare_exchange_weak(left, left - bytes, std::memory_order_relaxed)) return true;
  }
  return false;
}

std::string OutputBudget::refusal() const {
  return "the unpacked files would pass " + size_text(limit_) + ", the most one unpack writes here (" +
         size_text(kMostWrittenByUnpack) + ", or the free space of the disk less " + size_text(kFreeSpaceKept) +
         " when that is less)";
}

}  // namespace velk::rvpacker
