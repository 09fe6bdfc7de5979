/*
 * Counts runs per index in atomics, since parts may run on several threads at once, and expects
 * exactly one for each.
 */
#include "base/on_cores.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace velk {
namespace {

TEST(OnCores, RunsEveryPartOnce) {
  for (const size_t parts : {size_t{0}, size_t{1}, size_t{2}, size_t{1000}}) {
    std::vector<std::atomic<int>> runs(parts);
    run_on_cores(parts, [&](size_t i) { ++runs[i]; });
    for (size_t i = 0; i < parts; ++i) EXPECT_EQ(runs[i].load(), 1) << i << " of " << parts;
  }
}

}  // namespace
}  // namespace velk
