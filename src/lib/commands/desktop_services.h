#pragma once
// What the commands need from the desktop (implemented by the shell with GIO / D-Bus;
// tests pass a fake). Keeps every toolkit type out of the commands.
#include <filesystem>

#include "base/result.h"

namespace velk::commands {

class DesktopServices {
 public:
  virtual ~DesktopServices() = default;
  // Opens a folder or file in the desktop's default application.
  virtual Status<> open_path(const std::filesystem::path& path) = 0;
  // Shows the item selected in the file manager (or opens its parent folder).
  virtual Status<> reveal_item(const std::filesystem::path& path) = 0;
};

}  // namespace velk::commands
