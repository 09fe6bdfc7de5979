/*
 * Brings the program up in a fixed order: process settings, the builder with its components and
 * command handler, the configuration, then the window loop. Failures on the way go to fatal, so
 * callers of these functions get a usable value or do not get control back.
 */
#include "lib/app/startup.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "lib/app/config_thread.h"
#include "lib/app/configuration.h"
#include "lib/app/setup_app.h"
#include "lib/commands/command_handler.h"
#include "lib/commands/command_order.h"

namespace velk::app {

void fatal(std::string_view message) {
  // The view need not end in a null byte, so its length is passed as the precision.
  std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
  std::fflush(stderr);
  std::abort();
}

void prepare_process() { std::signal(SIGXFSZ, SIG_IGN); }

shell::ShellBuilder assemble_builder(shell::SetupHook setup_hook) {
  Result<shell::ShellBuilder> builder = shell::ShellBuilder::create();
  if (!builder) fatal("Failed to make the invoke key: " + builder.error());
  builder->register_component(shell::make_dialog_component());
  builder->register_component(shell::make_opener_component());
  // An empty hook is skipped; run passes setup_app, while the default leaves it out.
  if (setup_hook) builder->set_setup_hook(std::move(setup_hook));
  builder->set_command_handler(shell::CommandHandler{
      [](std::string_view name, const commands::CommandPayload& payload, commands::DesktopServices& desktop) {
        // This three-argument overload fills in the current host environment.
        return commands::handle_command(name, payload, desktop);
      },
      [](std::string_view name, const commands::CommandPayload& payload) {
        return commands::command_order(name, payload);
      }});
  return std::move(*builder);
}

shell::AppConfig load_configuration() {
  Result<shell::AppConfig> config = build_on_config_thread([] {
    return build_configuration(shell::AssetTable(shell::builtin_page_assets()),
                               shell::AssetTable(shell::builtin_page_scripts()));
  });
  if (!config) fatal(config.error());
  return std::move(*config);
}

void run() {
  prepare_process();
  shell::ShellBuilder builder = assemble_builder(setup_app);
  shell::AppConfig config = load_configuration();
  // The builder is moved into the run and must not be used afterwards.
  Result<int> code = std::move(builder).run(std::move(config));
  if (!code) fatal("error while running the application: " + code.error());
  std::exit(*code);
}

}  // namespace velk::app
