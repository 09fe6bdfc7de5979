#pragma once
// Admits one command call and sends it to its component or to the program's command handler.
// The transport checks the invoke key before it calls this.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lib/shell/answer_deflate.h"
#include "lib/shell/call_text.h"
#include "lib/shell/command_workers.h"
#include "lib/shell/component.h"

namespace velk::shell {

class CommandRouter {
 public:
  // `components` in registration order; the core sets are added after them. `post` runs a task
  // on the main loop: the program's commands run on worker threads and answer through it.
  CommandRouter(const AppConfig& config, std::vector<std::unique_ptr<Component>> components, CommandHandler handler,
                Desktop& desktop, PostToMain post);

  // Calls `reply` exactly once, on the main thread: later for the program's commands, now or
  // later for a component's.
  void dispatch(std::string_view name, commands::CommandPayload payload, std::string_view window_label,
                PageContext context, Reply reply);

  // A request as the transport received it: the body is parsed (on a worker for the program's
  // commands), the call run, its answer encoded as the caller takes it and `respond` called
  // exactly once, on the main thread.
  void serve(std::string name, CallBody body, std::string_view window_label, PageContext context, AnswerForm form,
             std::function<void(CallResponse)> respond);

  // The names of the components' page scripts, in registration order.
  std::vector<std::string_view> page_scripts() const;

 private:
  Component* find_component(std::string_view name) const;
  void dispatch_to_component(std::string_view name, const commands::CommandPayload& payload,
                             std::string_view window_label, PageContext context, Reply reply);

  const AppConfig& config_;
  std::vector<std::unique_ptr<Component>> components_;
  Desktop& desktop_;
  bool has_handler_;
  PostToMain post_;
  CommandWorkers workers_;  // last: its threads end, their work done, before the rest goes
};

}  // namespace velk::shell
