#include "lib/shell/dock_icon.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Drops whatever the call queued, without running it (no display here).
bool take_queued() {
  bool any = false;
  while (g_main_context_pending(nullptr)) {
    any = true;
    g_main_context_iteration(nullptr, FALSE);
  }
  return any;
}

TEST(DockIcon, NullOrEmptyQueuesNothing) {
  take_queued();
  const uint8_t byte = 1;
  set_macos_dock_icon(nullptr, 10);
  set_macos_dock_icon(&byte, 0);
  EXPECT_FALSE(g_main_context_pending(nullptr));
}

TEST(DockIcon, BytesThatAreNotAnImageQueueAndChangeNothing) {
  take_queued();
  {
    std::vector<uint8_t> junk(64, 0xAB);
    set_macos_dock_icon(junk.data(), junk.size());
  }  // the caller's buffer is gone before the queued work runs
  EXPECT_TRUE(g_main_context_pending(nullptr));
  EXPECT_TRUE(take_queued());
}

}  // namespace
