#include "lib/shell/work_queue.h"

namespace velk::shell {

WorkQueue::WorkQueue(unsigned threads) {
  threads_.reserve(threads);
  for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

WorkQueue::~WorkQueue() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void WorkQueue::push(std::string lane, std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    if (lane.empty()) {
      ready_.push_back({std::move(lane), std::move(job)});
    } else if (auto it = lanes_.find(lane); it != lanes_.end()) {
      it->second.push_back({std::move(lane), std::move(job)});
      return;  // it runs when the jobs before it in its lane are done
    } else {
      lanes_.emplace(lane, std::deque<Job>{});
      ready_.push_back({std::move(lane), std::move(job)});
    }
  }
  wake_.notify_one();
}

void WorkQueue::finished(const std::string& lane) {
  {
    std::lock_guard lock(mutex_);
    auto it = lanes_.find(lane);
    if (it->second.empty()) {
      lanes_.erase(it);
    } else {
      ready_.push_back(std::move(it->second.front()));
      it->second.pop_front();
    }
  }
  // All: when stopping, the threads waiting for the lanes to empty end.
  wake_.notify_all();
}

void WorkQueue::work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      // Stopping waits for the lanes too: a job queued behind a running one still runs.
      wake_.wait(lock, [this] { return !ready_.empty() || (stopping_ && lanes_.empty()); });
      if (ready_.empty()) return;
      job = std::move(ready_.front());
      ready_.pop_front();
    }
    // A job that throws loses its own answer only; the thread and the lane go on.
    try {
      job.run();
    } catch (...) {
    }
    if (!job.lane.empty()) finished(job.lane);
  }
}

}  // namespace velk::shell
