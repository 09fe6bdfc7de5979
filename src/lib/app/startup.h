#pragma once
// The program's entry once the process has started.
#include <string_view>

#include "lib/shell/shell.h"

namespace velk::app {

// Writes the message to standard error and aborts: start-up failures are not recovered.
[[noreturn]] void fatal(std::string_view message);

// Creates the builder (and with it the invoke key) and registers, in this order, the dialog
// component, the opener component and the program's command handler.
shell::ShellBuilder assemble_builder();

// Builds the configuration with the built-in page on the configuration thread.
shell::AppConfig load_configuration();

// Opens the window and runs until the user quits; exits the process with the loop's code.
[[noreturn]] void run();

}  // namespace velk::app
