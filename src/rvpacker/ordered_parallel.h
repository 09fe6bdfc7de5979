#pragma once
// Runs independent per-file work on several threads while the results are handled one
// by one in index order, so that a run stays repeatable and at most a window of results
// is held in memory at a time.
#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <type_traits>
#include <vector>

namespace velk::rvpacker {

// Threads for file work: the machine's cores, at least one, at most eight.
inline size_t worker_count() {
  const unsigned cores = std::thread::hardware_concurrency();
  return std::clamp<size_t>(cores == 0 ? 1 : cores, 1, 8);
}

// How far the work may run ahead of the handling: at most `results` indexes past the one
// being handled, and no new index taken while the results that wait hold `bytes` or more
// (as `weight` counts them). A wide window keeps the workers busy while one slow file, or
// a slow handle, holds up the order; the bytes bound what waits in memory meanwhile.
struct Window {
  size_t results = 1;
  size_t bytes = SIZE_MAX;
};

// Calls work(i) for every i below `count` on worker threads, within `window` of the index
// being handled, and handle(i, result) on the calling thread in index order. Whatever
// work(i), or `weight` of its result, throws is caught on its thread (an exception that
// left a thread would end the program) and failed(i, thrown) makes the result handled in
// its place. A handle that answers false stops the run: no further results are handled and
// the workers stop taking new indexes. `work` may share only what is safe to share between
// threads. An exception from `failed` or `handle` leaves on the calling thread once the
// workers have stopped.
template <class Work, class Failed, class Handle, class Weight>
void run_in_order(size_t count, Window window, const Work& work, const Failed& failed, const Handle& handle,
                  const Weight& weight) {
  using R = std::invoke_result_t<const Work&, size_t>;
  struct Slot {
    std::optional<R> result;
    std::exception_ptr thrown;
    size_t bytes = 0;
    bool done = false;
  };
  std::vector<Slot> slots(count);
  std::mutex mutex;
  std::condition_variable changed;
  size_t next = 0;     // next index to take
  size_t handled = 0;  // results handled so far
  size_t held = 0;     // bytes of the results done and not yet handled
  bool stop = false;
  const size_t ahead = std::max<size_t>(window.results, 1);

  // Indexes are taken in order, so while the one to handle next is not taken nothing waits
  // and `held` is 0: the run always goes on.
  const auto may_take = [&] { return next - handled < ahead && held < window.bytes; };
  const auto worker = [&] {
    std::unique_lock lock(mutex);
    for (;;) {
      changed.wait(lock, [&] { return stop || next >= count || may_take(); });
      if (stop || next >= count) return;
      const size_t i = next++;
      lock.unlock();
      std::optional<R> result;
      std::exception_ptr thrown;
      size_t bytes = 0;
      try {
        result.emplace(work(i));
        bytes = weight(*result);
      } catch (...) {
        thrown = std::current_exception();
      }
      lock.lock();
      slots[i] = {std::move(result), std::move(thrown), bytes, true};
      held += bytes;
      changed.notify_all();
    }
  };

  std::vector<std::jthread> pool;
  // Declared after the pool, so that it runs before the pool joins, however the run ends.
  struct StopWorkers {
    std::mutex& mutex;
    std::condition_variable& changed;
    bool& stop;
    ~StopWorkers() {
      {
        std::lock_guard lock(mutex);
        stop = true;
      }
      changed.notify_all();
    }
  } stop_workers{mutex, changed, stop};

  const size_t threads = std::min(worker_count(), count);
  pool.reserve(threads);
  for (size_t t = 0; t < threads; ++t) {
    try {
      pool.emplace_back(worker);
    } catch (const std::system_error&) {
      if (pool.empty()) throw;
      break;  // the threads that started do the work
    }
  }

  for (size_t i = 0; i < count; ++i) {
    Slot slot;
    {
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] { return slots[i].done; });
      slot = std::move(slots[i]);
      slots[i] = Slot{};
    }
    const bool go_on = handle(i, slot.thrown ? failed(i, slot.thrown) : std::move(*slot.result));
    std::lock_guard lock(mutex);
    ++handled;
    held -= slot.bytes;
    if (!go_on) stop = true;
    changed.notify_all();
    if (stop) break;
  }
}  // the workers are told to stop, then the pool joins them

// The same with every result counted as no bytes: only `results` bounds the window.
template <class Work, class Failed, class Handle>
void run_in_order(size_t count, size_t results, const Work& work, const Failed& failed, const Handle& handle) {
  using R = std::invoke_result_t<const Work&, size_t>;
  run_in_order(count, Window{results}, work, failed, handle, [](const R&) { return size_t{0}; });
}

}  // namespace velk::rvpacker
