#include "rvpacker/ordered_parallel.h"

#include <gtest/gtest.h>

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
