#pragma once
// The program's entry once the process has started.
#include <string_view>

#include "lib/shell/shell.h"

namespace velk::app {

// Writes the message to standard error and aborts: start-up failures are not recovered.
[[noreturn]] void fatal(std::string_view message);

// Process settings both programs need before anything else: a write past the file-size
// limit fails with an error instead of killing the process with SIGXFSZ.
void prepare_process();

// Creates the builder (and with it the invoke key), registers the dialog component, then the
// opener component, and sets the setup hook (when given) and the program's command handler.
shell::ShellBuilder assemble_builder(shell::SetupHook setup_hook = {});

// Builds the configuration with the built-in page on the configuration thread.
shell::AppConfig load_configuration();

// Opens the window and runs until the user quits; exits the process with the loop's code.
[[noreturn]] void run();

}  // namespace velk::app
