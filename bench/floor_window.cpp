// The least a web-view window can do: the same toolkit, web view and private scheme as the
// program, showing a page of three elements. The first-paint benchmark times it beside the
// program, as the floor the program's start is measured against.
//   floor-window [default|on-demand|always|never]   (the web view's hardware acceleration policy)
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstring>

namespace {

constexpr char kPage[] =
    "<!doctype html><html><body style=\"margin:0;background:#16161e;color:#f1f5f9;font-family:system-ui,"
    "sans-serif\"><h1 style=\"text-align:center;margin-top:20vh\">Velk Studio</h1></body></html>";

void answer(WebKitURISchemeRequest* request, gpointer) {
  GInputStream* stream = g_memory_input_stream_new_from_data(kPage, sizeof kPage - 1, nullptr);
  webkit_uri_scheme_request_finish(request, stream, sizeof kPage - 1, "text/html");
  g_object_unref(stream);
}

WebKitHardwareAccelerationPolicy policy_named(const char* name) {
  if (std::strcmp(name, "always") == 0) return WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS;
  if (std::strcmp(name, "never") == 0) return WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER;
  return WEBKIT_HARDWARE_ACCELERATION_POLICY_ON_DEMAND;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  WebKitWebContext* context = webkit_web_context_new();
  webkit_web_context_register_uri_scheme(context, "velk", answer, nullptr, nullptr);
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, nullptr));
  if (argc > 1 && std::strcmp(argv[1], "default") != 0) {
    webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)),
                                                     policy_named(argv[1]));
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Velk Studio");
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 840);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "velk://localhost/index.html");
  gtk_widget_show_all(window);
  gtk_main();
  g_object_unref(context);
  return 0;
}
