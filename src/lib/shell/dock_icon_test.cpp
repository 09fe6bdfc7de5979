#include "lib/shell/dock_icon.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <utility>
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

// The default icon as a list of its sizes; empty when there is none.
std::vector<std::pair<int, int>> default_icon_sizes() {
  std::vector<std::pair<int, int>> sizes;
  GList* icons = gtk_window_get_default_icon_list();
  for (GList* it = icons; it; it = it->next) {
    sizes.emplace_back(gdk_pixbuf_get_width(GDK_PIXBUF(it->data)), gdk_pixbuf_get_height(GDK_PIXBUF(it->data)));
  }
  g_list_free(icons);
  return sizes;
}

std::vector<uint8_t> png_bytes(int size) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, size, size);
  gdk_pixbuf_fill(pixbuf, 0x336699ff);
  gchar* buffer = nullptr;
  gsize length = 0;
  gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &length, "png", nullptr, nullptr);
  std::vector<uint8_t> bytes(buffer, buffer + length);
  g_free(buffer);
  g_object_unref(pixbuf);
  return bytes;
}

TEST(DockIcon, AnImageBecomesTheIconAndOtherBytesLeaveItAsItWas) {
  take_queued();
  const std::vector<uint8_t> first = png_bytes(24);
  set_macos_dock_icon(first.data(), first.size());
  EXPECT_TRUE(take_queued());
  ASSERT_EQ(default_icon_sizes(), (std::vector<std::pair<int, int>>{{24, 24}}));

  {
    std::vector<uint8_t> junk(64, 0xAB);
    set_macos_dock_icon(junk.data(), junk.size());
    // A PNG cut short is no image either.
    const std::vector<uint8_t> cut(first.begin(), first.begin() + static_cast<long>(first.size() / 2));
    set_macos_dock_icon(cut.data(), cut.size());
  }  // the caller's buffers are gone before the queued work runs
  EXPECT_TRUE(take_queued());
  EXPECT_EQ(default_icon_sizes(), (std::vector<std::pair<int, int>>{{24, 24}}));

  const std::vector<uint8_t> second = png_bytes(40);
  set_macos_dock_icon(second.data(), second.size());
  take_queued();
  EXPECT_EQ(default_icon_sizes(), (std::vector<std::pair<int, int>>{{40, 40}}));
}

}  // namespace
