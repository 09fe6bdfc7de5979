#include "base/on_cores.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

namespace velk {
namespace {

constexpr int kHelperNiceness = 10;

// Not being able to lower the priority is no fault either.
void give_way() { static_cast<void>(setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kHelperNiceness)); }

}  // namespace

void run_on_cores(size_t parts, const std::function<void(size_t)>& part) {
  std::atomic<size_t> next = 0;
  const auto work = [&] {
    for (size_t i = next++; i < parts; i = next++) part(i);
  };
  const size_t wanted = std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()), parts);
  std::vector<std::jthread> helpers;
  try {
    helpers.reserve(wanted - 1);
    for (size_t n = 1; n < wanted; ++n) {
      helpers.emplace_back([&work] {
        give_way();
        work();
      });
    }
  } catch (const std::exception&) {
    // No room or no thread for more helpers: those started and this thread share the parts.
  }
  work();
}

}  // namespace velk
