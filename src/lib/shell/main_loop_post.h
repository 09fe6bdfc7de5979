#pragma once
// Hands tasks from any thread to the GLib main loop that the window and the test host run.
#include "lib/shell/command_workers.h"

namespace velk::shell {

// Each task runs on the thread that runs the default main context's loop. Tasks posted after
// the loop has ended never run.
PostToMain post_to_main_loop();

}  // namespace velk::shell
