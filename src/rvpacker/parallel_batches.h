#pragma once
// Runs independent per-file work on several threads, a batch at a time, so that results
// are still handled in a fixed order and at most one batch of them is held in memory.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

namespace velk::rvpacker {

// Threads used for one batch: the machine's cores, at least one, at most eight.
inline size_t worker_count() {
  const unsigned cores = std::thread::hardware_concurrency();
  return std::clamp<size_t>(cores == 0 ? 1 : cores, 1, 8);
}

// Calls work(i) for every i in [begin, end) on up to worker_count() threads and answers
// the results in index order. `work` must not touch shared state.
template <class Work>
auto run_batch(size_t begin, size_t end, const Work& work) -> std::vector<std::invoke_result_t<const Work&, size_t>> {
  using R = std::invoke_result_t<const Work&, size_t>;
  const size_t count = end > begin ? end - begin : 0;
  std::vector<std::optional<R>> slots(count);
  std::atomic<size_t> next{0};
  const auto drain = [&] {
    for (size_t k = next.fetch_add(1); k < count; k = next.fetch_add(1)) slots[k].emplace(work(begin + k));
  };
  const size_t threads = std::min(worker_count(), count);
  if (threads <= 1) {
    drain();
  } else {
    std::vector<std::jthread> pool;
    pool.reserve(threads - 1);
    for (size_t t = 1; t < threads; ++t) pool.emplace_back(drain);
    drain();
  }  // the pool joins here
  std::vector<R> results;
  results.reserve(count);
  for (auto& slot : slots) results.push_back(std::move(*slot));
  return results;
}

}  // namespace velk::rvpacker
