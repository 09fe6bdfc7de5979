#pragma once
// Sets the application's icon from PNG bytes. Returns at once; the icon changes on the main
// loop's next turn. Null or empty input does nothing; bytes that are not an image change nothing.
#include <cstddef>
#include <cstdint>

extern "C" __attribute__((visibility("default"))) void set_macos_dock_icon(const uint8_t* bytes, size_t length);
