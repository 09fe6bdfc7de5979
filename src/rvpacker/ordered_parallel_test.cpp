#include "rvpacker/ordered_parallel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>

#include "base/result.h"
#include "base/system_text.h"

namespace velk::rvpacker {
namespace {

// Whatever a worker throws becomes that index's result, handled in its turn on the calling
// thread; the run stops there as at any error and the program goes on.
TEST(RunInOrder, WhatAWorkerThrowsBecomesItsResult) {
  struct Case {
    size_t throwing;  // the index whose work throws
    bool out_of_memory;
    std::string handled;  // what the handle saw, in order
  };
  const Case cases[] = {
      {0, true, "0: not enough memory;"},
      {3, true, "0;1;2;3: not enough memory;"},
      {5, false, "0;1;2;3;4;5: broken;"},
  };
  for (const Case& c : cases) {
    std::string handled;
    const auto work = [&](size_t i) -> Result<std::string> {
      if (i == c.throwing) {
        if (c.out_of_memory) throw std::bad_alloc();
        throw std::runtime_error("broken");
      }
      return std::to_string(i);
    };
    const auto failed = [](size_t i, const std::exception_ptr& thrown) -> Result<std::string> {
      return fail(std::to_string(i) + ": " + exception_text(thrown));
    };
    const auto handle = [&](size_t, Result<std::string> result) {
      handled += (result ? *result : result.error()) + ";";
      return result.ok();
    };
    run_in_order(40, 4, work, failed, handle);
    EXPECT_EQ(handled, c.handled);
  }
}

// However narrow the window, every result is handled in order, and no index is taken
// further ahead than the window's count allows.
TEST(RunInOrder, EveryWindowHandlesAllInOrder) {
  const Window windows[] = {{1, 1}, {1000, 1}, {3, SIZE_MAX}, {1000, 250}, {1, SIZE_MAX}};
  for (const Window& window : windows) {
    SCOPED_TRACE(std::to_string(window.results) + " results, " + std::to_string(window.bytes) + " bytes");
    std::atomic<size_t> handled{0};
    std::atomic<size_t> furthest{0};  // how far past the handled results an index was taken
    const auto work = [&](size_t i) -> Result<std::string> {
      const size_t ahead = i - std::min(i, handled.load());
      for (size_t seen = furthest.load(); ahead > seen && !furthest.compare_exchange_weak(seen, ahead);) {
      }
      return std::string(100, 'x') + std::to_string(i);
    };
    const auto failed = [](size_t, const std::exception_ptr&) -> Result<std::string> { return fail("thrown"); };
    std::string order;
    const auto handle = [&](size_t i, Result<std::string> result) {
      order += result->substr(100) + ";";
      handled = i + 1;
      return true;
    };
    const auto weight = [](const Result<std::string>& result) { return result->size(); };
    run_in_order(200, window, work, failed, handle, weight);
    std::string expected;
    for (size_t i = 0; i < 200; ++i) expected += std::to_string(i) + ";";
    EXPECT_EQ(order, expected);
    EXPECT_LT(furthest.load(), window.results);
  }
}

// A handle that throws leaves the run on the calling thread, after the workers stopped.
TEST(RunInOrder, AThrowingHandleStopsTheWorkers) {
  const auto work = [](size_t i) { return i; };
  const auto failed = [](size_t, const std::exception_ptr&) -> size_t { return 0; };
  const auto handle = [](size_t i, size_t) {
    if (i == 2) throw std::runtime_error("handle failed");
    return true;
  };
  EXPECT_THROW(run_in_order(100, 4, work, failed, handle), std::runtime_error);
}

}  // namespace
}  // namespace velk::rvpacker
