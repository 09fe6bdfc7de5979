#pragma once
// Builds the configuration on its own thread with a large stack, and waits for it.
#include <cstddef>
#include <functional>

#include "lib/shell/app_config.h"

namespace velk::app {

inline constexpr size_t kConfigThreadStack = 8u * 1024 * 1024;

// Runs `build` once on a new thread with `stack_size` bytes of stack and answers what it built.
// Fails with "unable to create thread with 8MiB stack: <reason>" when the thread cannot start.
Result<shell::AppConfig> build_on_config_thread(std::function<Result<shell::AppConfig>()> build,
                                                size_t stack_size = kConfigThreadStack);

}  // namespace velk::app
