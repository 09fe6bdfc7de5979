#pragma once
// Admits one command call and sends it to its component or to the program's command handler.
// The transport checks the invoke key before it calls this.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lib/commands/command_handler.h"
#include "lib/shell/component.h"

namespace velk::shell {

using CommandHandler = std::function<Result<Answer>(std::string_view name, const commands::CommandPayload& payload,
                                                    commands::DesktopServices& desktop)>;

// The body of a command request: empty means no arguments ({}), else it must be JSON.
// A name that is empty or not valid UTF-8 names no command.
Result<commands::CommandPayload> parse_call_body(std::string_view name, std::string_view body);

// What a transport sends back for a finished call: 200 with the JSON value, or 400 with the
// error as a JSON string. Text that is not valid UTF-8 is written with U+FFFD.
struct CallResponse {
  int status = 200;
  std::string body;
};
CallResponse call_response(const Result<Answer>& answer);

class CommandRouter {
 public:
  // `components` in registration order; the core sets are added after them.
  CommandRouter(const AppConfig& config, std::vector<std::unique_ptr<Component>> components, CommandHandler handler,
                Desktop& desktop);

  // Calls `reply` exactly once, now or later on the main thread.
  void dispatch(std::string_view name, const commands::CommandPayload& payload, std::string_view window_label,
                PageContext context, Reply reply);

  // The components' page scripts, in registration order.
  std::vector<std::string> page_scripts() const;

 private:
  Component* find_component(std::string_view name) const;

  const AppConfig& config_;
  std::vector<std::unique_ptr<Component>> components_;
  CommandHandler handler_;
  Desktop& desktop_;
};

}  // namespace velk::shell
