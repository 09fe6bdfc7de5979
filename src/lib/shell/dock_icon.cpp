/*
 * Copies the caller's bytes and queues an idle callback that decodes them and sets the icon, so
 * GTK is used only from the main loop. The queued source owns the copy and releases it once the
 * callback has run.
 */
#include "lib/shell/dock_icon.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtk/gtk.h>

namespace {

GdkPixbuf* decode_image(GBytes* bytes) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  gsize size = 0;
  const auto* data = static_cast<const guchar*>(g_bytes_get_data(bytes, &size));
  GdkPixbuf* pixbuf = nullptr;
  const gboolean written = gdk_pixbuf_loader_write(loader, data, size, nullptr);
  // The loader must be closed even after a failed write, so closing comes first in the test.
  // Closing also fails for an image cut short.
  if (gdk_pixbuf_loader_close(loader, nullptr) && written) {
    pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    // The loader owns the pixbuf, so it needs its own reference to outlive the loader.
    if (pixbuf) g_object_ref(pixbuf);
  }
  g_object_unref(loader);
  return pixbuf;
}

gboolean apply_icon(gpointer data) {
  GdkPixbuf* pixbuf = decode_image(static_cast<GBytes*>(data));
  if (!pixbuf) return G_SOURCE_REMOVE;  // not an image: the current icon stays
  gtk_window_set_default_icon(pixbuf);
  GList* windows = gtk_window_list_toplevels();
  for (GList* it = windows; it; it = it->next) gtk_window_set_icon(GTK_WINDOW(it->data), pixbuf);
  g_list_free(windows);
  g_object_unref(pixbuf);
  return G_SOURCE_REMOVE;
}

}  // namespace

extern "C" void set_macos_dock_icon(const uint8_t* bytes, size_t length) {
  if (bytes == nullptr || length == 0) return;
  // Our own copy: the caller may free its buffer as soon as we return.
  GBytes* copy = g_bytes_new(bytes, length);
  g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, apply_icon, copy, reinterpret_cast<GDestroyNotify>(g_bytes_unref));
}
