#pragma once
// A few threads that run jobs in the order they were given. Jobs that name the same lane run one
// after another, in that order; all others run side by side. Every job given is run before the
// queue is destroyed.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace velk::shell {

class WorkQueue {
 public:
  explicit WorkQueue(unsigned threads);
  ~WorkQueue();
  WorkQueue(const WorkQueue&) = delete;
  WorkQueue& operator=(const WorkQueue&) = delete;

  // An empty lane orders the job after nothing.
  void push(std::string lane, std::function<void()> job);

 private:
  struct Job {
    std::string lane;
    std::function<void()> run;
  };

  void work();
  void finished(const std::string& lane);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> ready_;
  // Every lane with a job ready or running, and the jobs waiting behind it.
  std::unordered_map<std::string, std::deque<Job>> lanes_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace velk::shell
