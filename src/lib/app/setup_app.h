#pragma once
// The setup hook: sets the application icon from the built-in image. Never fails.
#include "base/result.h"

namespace velk::app {

Status<> setup_app();

}  // namespace velk::app
