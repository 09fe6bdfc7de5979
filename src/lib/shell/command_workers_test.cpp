/*
 * Checks the order rules by sending a table of calls through CommandWorkers::call, with a fake
 * handler that answers each call with its own name. The first call of a case blocks inside the
 * handler, and the test thread plays the main loop by running the posted tasks itself. Answers are
 * compared twice, while the first call is held and after it is released, which shows both who may
 * overtake it and who has to wait.
 */
#include "lib/shell/command_workers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <thread>

namespace velk::shell {
namespace {

using namespace std::chrono_literals;
using commands::AnyOrder;
using commands::CommandOrder;
using commands::FileOrder;
using commands::ProjectConversion;

// Fills the constructor's reference; the fake handler does not use it.
class NoDesktop final : public commands::DesktopServices {
 public:
  Status<> open_path(const std::filesystem::path&) override { return Ok{}; }
  Status<> reveal_item(const std::filesystem::path&) override { return Ok{}; }
};

// The first call of each case is held inside its command until the test lets it go.
struct Hold {
  // Guards both flags. One condition variable serves both directions, so each waiter checks its
  // own flag.
  std::mutex mutex;
  std::condition_variable changed;
  bool started = false;
  bool released = false;

  void enter() {
    std::unique_lock lock(mutex);
    // Set under the lock, so wait_started sees it even when it begins waiting after this
    // notification.
    started = true;
    changed.notify_all();
    changed.wait(lock, [this] { return released; });
  }
  void wait_started() {
    std::unique_lock lock(mutex);
    // The limit turns a first call that never reaches the handler into a failure instead of a
    // hang.
    ASSERT_TRUE(changed.wait_for(lock, 10s, [this] { return started; }));
  }
  void release() {
    std::lock_guard lock(mutex);
    released = true;
    changed.notify_all();
  }
};

struct Call {
  std::string name;
  // What the fake order function returns for this name; names must differ within a case, since
  // they are the lookup key.
  CommandOrder order;
};

struct Case {
  std::string what;
  std::vector<Call> calls;               // the first is held
  std::vector<std::string> while_held;   // answered before the first call is let go
  std::vector<std::string> all_answers;  // every answer, in the order they came
};

TEST(CommandWorkers, KeepTheOrderRules) {
  // The reply callback puts the call's name and a colon before an error, so a refusal can be told
  // from an answer.
  const std::string refused = "pack again: A conversion of this project is already running: /p";
  const Case cases[] = {
      {"writes to one file keep their order",
       {{"write 1", FileOrder{"/p/a"}}, {"write 2", FileOrder{"/p/a"}}, {"write 3", FileOrder{"/p/a"}}},
       {},
       {"write 1", "write 2", "write 3"}},
      {"reads of other files answer side by side",
       {{"read a", FileOrder{"/p/a"}}, {"read b", FileOrder{"/p/b"}}, {"list", AnyOrder{}}},
       {"read b", "list"},
       {"read b", "list", "read a"}},
      {"a quick call answers during a conversion",
       {{"pack", ProjectConversion{"/p"}}, {"quick", AnyOrder{}}},
       {"quick"},
       {"quick", "pack"}},
      {"a second conversion of one project is refused",
       {{"pack", ProjectConversion{"/p"}}, {"pack again", ProjectConversion{"/p"}}},
       {refused},
       {refused, "pack"}},
      {"a conversion of another project waits for the first",
       {{"pack", ProjectConversion{"/p"}}, {"pack other", ProjectConversion{"/q"}}},
       {},
       {"pack", "pack other"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // This and the other locals the handler and the post function refer to are declared before the
    // workers, so they are destroyed after the worker threads have ended.
    Hold hold;
    std::map<std::string, CommandOrder> orders;
    for (const Call& call : c.calls) orders.emplace(call.name, call.order);
    CommandHandler handler{
        [&](std::string_view name, const commands::CommandPayload&, commands::DesktopServices&) -> Result<Answer> {
          if (name == c.calls.front().name) hold.enter();
          return Answer(std::string(name));
        },
        [&](std::string_view name, const commands::CommandPayload&) { return orders.at(std::string(name)); }};

    std::mutex mutex;
    std::condition_variable posted;
    std::deque<std::function<void()>> tasks;
    std::vector<std::string> answers;
    // Runs posted tasks until that many answers are in or the time is up. Only the task queue
    // needs the lock: the answers are written by the tasks, which run on this thread.
    const auto run_posted = [&](size_t until, std::chrono::milliseconds wait) {
      const auto deadline = std::chrono::steady_clock::now() + wait;
      while (answers.size() < until) {
        std::unique_lock lock(mutex);
        if (!posted.wait_until(lock, deadline, [&] { return !tasks.empty(); })) return;
        auto task = std::move(tasks.front());
        tasks.pop_front();
        lock.unlock();
        task();
      }
    };
    NoDesktop desktop;
    CommandWorkers workers(std::move(handler), desktop, [&](std::function<void()> task) {
      std::lock_guard lock(mutex);
      tasks.push_back(std::move(task));
      posted.notify_all();
    });
    for (const Call& call : c.calls) {
      workers.call(call.name, nlohmann::json::object(), [&answers, name = call.name](Result<Answer> answer) {
        answers.push_back(answer ? answer->get<std::string>() : name + ": " + answer.error());
      });
      // The later calls are sent only once the first is inside its command, so they really meet a
      // busy file, project or thread.
      if (&call == &c.calls.front()) hold.wait_started();
    }
    // With no answers expected this returns at once, and the shorter wait below is what would
    // catch one that came too early.
    run_posted(c.while_held.size(), 10s);
    // Whatever else would wrongly answer meanwhile has the time to.
    run_posted(c.calls.size(), 200ms);
    EXPECT_EQ(answers, c.while_held);
    hold.release();
    run_posted(c.calls.size(), 10s);
    EXPECT_EQ(answers, c.all_answers);
  }
}

}  // namespace
}  // namespace velk::shell
