#pragma once
// The web-view shell: assembles the application from its components, setup hook, command
// handler and configuration, then runs it. No toolkit type appears here.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lib/shell/app_config.h"
#include "lib/shell/command_router.h"
#include "lib/shell/component.h"

namespace velk::shell {

// Runs once, after the event loop has started.
using SetupHook = std::function<Status<>()>;

// The page's private scheme and the one for command requests.
inline constexpr std::string_view kPageScheme = "velk";
inline constexpr std::string_view kPageOrigin = "velk://localhost";
inline constexpr std::string_view kCommandScheme = "velk-ipc";
inline constexpr std::string_view kCommandEndpoint = "velk-ipc://localhost/";

class ShellBuilder {
 public:
  // Makes the per-run invoke key; fails when the random source cannot deliver.
  static Result<ShellBuilder> create();

  ShellBuilder& register_component(std::unique_ptr<Component> component);
  ShellBuilder& set_setup_hook(SetupHook hook);
  ShellBuilder& set_command_handler(CommandHandler handler);

  // Opens the window of the configuration and runs the event loop on the calling thread.
  // Answers the loop's exit code, or why the application could not be built.
  Result<int> run(AppConfig config) &&;

  const std::string& invoke_key() const { return key_; }
  std::vector<std::unique_ptr<Component>>& components() { return components_; }
  SetupHook& setup_hook() { return setup_hook_; }
  CommandHandler& command_handler() { return handler_; }

 private:
  explicit ShellBuilder(std::string key) : key_(std::move(key)) {}

  std::string key_;
  std::vector<std::unique_ptr<Component>> components_;
  SetupHook setup_hook_;
  CommandHandler handler_;
};

}  // namespace velk::shell
