#pragma once
// Runs independent per-file work on several threads while the results are handled one
// by one in index order, so that a run stays repeatable and at most a window of results
// is held in memory at a time.
#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

namespace velk::rvpacker {

// Threads for file work: the machine's cores, at least one, at most eight.
inline size_t worker_count() {
  const unsigned cores = std::thread::hardware_concurrency();
  return std::clamp<size_t>(cores == 0 ? 1 : cores, 1, 8);
}

// Calls work(i) for every i below `count` on worker threads, at most `window` indexes
// ahead of the one being handled, and handle(i, result) on the calling thread in index
// order. A handle that answers false stops the run: no further results are handled and
// the workers stop taking new indexes. `work` must not touch shared state.
template <class Work, class Handle>
void run_in_order(size_t count, size_t window, const Work& work, const Handle& handle) {
  using R = std::invoke_result_t<const Work&, size_t>;
  std::vector<std::optional<R>> slots(count);
  std::mutex mutex;
  std::condition_variable changed;
  size_t next = 0;     // next index to take
  size_t handled = 0;  // results handled so far
  bool stop = false;

  const auto worker = [&] {
    std::unique_lock lock(mutex);
    for (;;) {
      changed.wait(lock, [&] { return stop || next >= count || next < handled + window; });
      if (stop || next >= count) return;
      const size_t i = next++;
      lock.unlock();
      R result = work(i);
      lock.lock();
      slots[i].emplace(std::move(result));
      changed.notify_all();
    }
  };

  std::vector<std::jthread> pool;
  const size_t threads = std::min(worker_count(), count);
  pool.reserve(threads);
  for (size_t t = 0; t < threads; ++t) pool.emplace_back(worker);

  for (size_t i = 0; i < count; ++i) {
    std::optional<R> result;
    {
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] { return slots[i].has_value(); });
      result = std::move(slots[i]);
      slots[i].reset();
    }
    const bool go_on = handle(i, std::move(*result));
    std::lock_guard lock(mutex);
    ++handled;
    if (!go_on) stop = true;
    changed.notify_all();
    if (stop) break;
  }
  {
    std::lock_guard lock(mutex);
    stop = true;
  }
  changed.notify_all();
}  // the pool joins here

}  // namespace velk::rvpacker
