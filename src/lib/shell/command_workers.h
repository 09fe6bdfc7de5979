#pragma once
// Where the program's own commands run: off the main loop, on a small pool, with conversions on
// a thread of their own, so that the page's reads are answered side by side and a quick call is
// answered while a project is packed. Calls are taken in the order they came: writes to one file
// keep that order, and a conversion of a project that is already converting is refused. Every
// answer is handed back on the main loop.
#include <functional>
#include <mutex>
#include <set>
#include <string>

#include "lib/commands/command_order.h"
#include "lib/shell/answer_deflate.h"
#include "lib/shell/call_text.h"
#include "lib/shell/component.h"
#include "lib/shell/work_queue.h"

namespace velk::shell {

// The program's own commands: `run` answers one call on a worker thread and must not throw;
// `order` says how the call may run beside others.
struct CommandHandler {
  std::function<Result<Answer>(std::string_view name, const commands::CommandPayload& payload,
                               commands::DesktopServices& desktop)>
      run;
  std::function<commands::CommandOrder(std::string_view name, const commands::CommandPayload& payload)> order;
};

// Runs a task on the main loop, soon; callable from any thread.
using PostToMain = std::function<void(std::function<void()> task)>;

class CommandWorkers {
 public:
  CommandWorkers(CommandHandler handler, commands::DesktopServices& desktop, PostToMain post);

  // Parses the request body, runs the command and hands its response, encoded as the caller
  // takes it, to `respond` on the main loop.
  void serve(std::string name, CallBody body, AnswerForm form, std::function<void(CallResponse)> respond);
  // The same for a call already parsed, answered as a value.
  void call(std::string name, commands::CommandPayload payload, Reply reply);

 private:
  using Answering = std::function<void(Result<Answer>)>;  // called on a worker thread

  // Taken in arrival order on the intake thread: where the call may run, then run there.
  void schedule(const std::string& name, commands::CommandPayload payload, Answering answer);
  void convert(const std::string& name, commands::CommandPayload payload, const std::string& project, Answering answer);

  CommandHandler handler_;
  commands::DesktopServices& desktop_;
  PostToMain post_;
  std::mutex converting_mutex_;
  std::set<std::string> converting_;  // projects with a conversion waiting or running
  // Destroyed in reverse: the intake hands work to the others, so it drains first.
  WorkQueue conversions_{1};
  // Writes spend most of their time flushing to disk: enough threads that reads are answered
  // beside a batch of them.
  WorkQueue pool_{8};
  WorkQueue intake_{1};
};

}  // namespace velk::shell
