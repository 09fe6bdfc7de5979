/*
 * Makes a builder around a fresh invoke key and collects the parts for the run. Components add up
 * in the order registered, while a second setup hook or command handler replaces the first.
 */
#include "lib/shell/invoke_key.h"
#include "lib/shell/shell.h"

namespace velk::shell {

Result<ShellBuilder> ShellBuilder::create() {
  Result<std::string> key = make_invoke_key();
  if (!key) return fail(key.error());
  return ShellBuilder(std::move(*key));
}

ShellBuilder& ShellBuilder::register_component(std::unique_ptr<Component> component) {
  components_.push_back(std::move(component));
  return *this;
}

ShellBuilder& ShellBuilder::set_setup_hook(SetupHook hook) {
  setup_hook_ = std::move(hook);
  return *this;
}

ShellBuilder& ShellBuilder::set_command_handler(CommandHandler handler) {
  handler_ = std::move(handler);
  return *this;
}

}  // namespace velk::shell
