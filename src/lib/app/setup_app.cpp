/*
 * Embeds the icon file in the program's read-only data and hands its bytes to the dock icon call
 * at set-up.
 */
#include "lib/app/setup_app.h"

#include "lib/shell/dock_icon.h"

// The 512 x 512 application icon, built into the program.
asm(".section .rodata\n"
    ".balign 16\n"
    "velk_dock_icon:\n"
    ".incbin \"" VELK_DOCK_ICON_PATH
    "\"\n"
    "velk_dock_icon_end:\n"
    ".previous\n");
extern "C" const unsigned char velk_dock_icon[];
extern "C" const unsigned char velk_dock_icon_end[];

namespace velk::app {

Status<> setup_app() {
  // The distance between the two labels is the image's byte count.
  set_macos_dock_icon(velk_dock_icon, static_cast<size_t>(velk_dock_icon_end - velk_dock_icon));
  return Ok{};
}

}  // namespace velk::app
