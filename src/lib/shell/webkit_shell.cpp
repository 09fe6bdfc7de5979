// The window: GTK 3 and WebKitGTK behind the shell's builder.
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "lib/shell/answer_deflate.h"
#include "lib/shell/command_channel.h"
#include "lib/shell/gtk_desktop.h"
#include "lib/shell/main_loop_post.h"
#include "lib/shell/page_request.h"
#include "lib/shell/page_scripts.h"
#include "lib/shell/shell.h"

namespace velk::shell {
namespace {

// Everything the running window needs; lives on run's stack until the loop ends.
struct Window {
  const AppConfig& config;
  CommandRouter& router;
  CommandChannel& channel;
  GtkDesktop& desktop;
  SetupHook setup_hook;
  WebKitWebView* view = nullptr;
};

bool is_own_page(std::string_view uri) { return uri == kPageOrigin || uri.starts_with(std::string(kPageOrigin) + "/"); }

void finish(WebKitURISchemeRequest* request, int status, std::string_view type, std::string_view origin, GBytes* body) {
  GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, g_bytes_get_size(body));
  webkit_uri_scheme_response_set_status(response, status, soup_status_get_phrase(status));
  const std::string content_type(type);
  // WebKit goes by the response's own type; the page's script sees the header.
  webkit_uri_scheme_response_set_content_type(response, content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", content_type.c_str());
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", std::string(origin).c_str());
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

// The body is handed over, not copied: an answer may be a whole large file.
void finish_text(WebKitURISchemeRequest* request, int status, std::string_view type, std::string body) {
  auto* owned = new std::string(std::move(body));
  GBytes* bytes = g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, owned);
  finish(request, status, type, kPageOrigin, bytes);
  g_bytes_unref(bytes);
}

// Page assets: decompressed on a worker thread, answered back on the main loop.
struct PageJob {
  const AssetTable* assets;
  std::string uri;
  PageResponse response;
};

void page_job_thread(GTask* task, gpointer, gpointer data, GCancellable*) {
  auto* job = static_cast<PageJob*>(data);
  job->response = answer_page_request(*job->assets, job->uri, kPageOrigin);
  g_task_return_boolean(task, TRUE);
}

void page_job_done(GObject*, GAsyncResult* result, gpointer data) {
  auto* request = static_cast<WebKitURISchemeRequest*>(data);
  auto* job = static_cast<PageJob*>(g_task_get_task_data(G_TASK(result)));
  PageResponse& r = job->response;
  auto* body = new std::vector<uint8_t>(std::move(r.body));
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer p) { delete static_cast<std::vector<uint8_t>*>(p); }, body);
  finish(request, r.status, r.content_type, r.allow_origin, bytes);
  g_bytes_unref(bytes);
  g_object_unref(request);
}

void on_page_request(WebKitURISchemeRequest* request, gpointer data) {
  const Window& window = *static_cast<Window*>(data);
  auto* job = new PageJob{&window.config.assets, webkit_uri_scheme_request_get_uri(request), {}};
  GTask* task = g_task_new(nullptr, nullptr, page_job_done, g_object_ref(request));
  g_task_set_task_data(task, job, [](gpointer p) { delete static_cast<PageJob*>(p); });
  g_task_run_in_thread(task, page_job_thread);
  g_object_unref(task);
}

// At most one byte past the limit, so that the channel can tell a body that is too large. Read
// straight into the body in large pieces: a file's whole text may come this way.
std::string read_body(WebKitURISchemeRequest* request) {
  GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
  std::string body;
  if (!stream) return body;
  constexpr size_t kPiece = 1 << 20;
  while (body.size() <= kMaxCommandBody) {
    const size_t filled = body.size();
    body.resize(filled + std::min(kPiece, kMaxCommandBody + 1 - filled));
    const gssize n = g_input_stream_read(stream, body.data() + filled, body.size() - filled, nullptr, nullptr);
    body.resize(filled + static_cast<size_t>(std::max<gssize>(n, 0)));
    if (n <= 0) break;
  }
  g_object_unref(stream);
  return body;
}

std::string request_header(WebKitURISchemeRequest* request, const char* name) {
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* value = headers ? soup_message_headers_get_one(headers, name) : nullptr;
  return value ? value : "";
}

// A request of this window's web view, sent while it shows our own page.
bool from_own_page(const Window& window, WebKitURISchemeRequest* request) {
  if (webkit_uri_scheme_request_get_web_view(request) != window.view) return false;
  const char* page = webkit_web_view_get_uri(window.view);
  return page && is_own_page(page);
}

void on_command_request(WebKitURISchemeRequest* request, gpointer data) {
  Window& window = *static_cast<Window*>(data);
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  std::string_view uri = webkit_uri_scheme_request_get_uri(request);
  uri.remove_prefix(std::min(uri.size(), kCommandEndpoint.size()));
  const std::string key = request_header(request, std::string(kInvokeKeyHeader).c_str());
  const std::string origin = request_header(request, "Origin");
  const std::string accept_encoding = request_header(request, std::string(kAcceptDeflateHeader).c_str());
  const std::string text_argument = request_header(request, std::string(kTextArgumentHeader).c_str());
  const std::string accept_text = request_header(request, std::string(kAcceptTextHeader).c_str());
  const CommandRequestHead head{method ? method : "",
                                uri.substr(0, uri.find_first_of("?#")),
                                key,
                                origin,
                                std::nullopt,
                                from_own_page(window, request),
                                accept_encoding,
                                text_argument,
                                accept_text};
  // Refused requests are answered before the body is read.
  std::string body = window.channel.refusal(head) ? std::string() : read_body(request);
  g_object_ref(request);
  window.channel.serve(head, std::move(body), [request](CommandResponse response) {
    finish_text(request, response.status, response.content_type, std::move(response.body));
    g_object_unref(request);
  });
}

// The main frame never leaves our origin: a link elsewhere goes to the system opener (with the
// opener's own rules), everything else is refused.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  Window& window = *static_cast<Window*>(data);
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* target = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const std::string_view uri = target ? target : "";

  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      (is_own_page(uri) || uri == "about:blank" || uri == "about:srcdoc")) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  const bool link = webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
  if (link && !is_own_page(uri)) {
    window.router.dispatch("plugin:opener|open_url", nlohmann::json{{"url", std::string(uri)}},
                           window.config.window.label, PageContext::Local, [](Result<Answer>) {});
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

gboolean run_setup_hook(gpointer data) {
  Window& window = *static_cast<Window*>(data);
  if (window.setup_hook) {
    Status<> done = window.setup_hook();
    if (!done) {
      std::fprintf(stderr, "Failed to setup app: %s\n", done.error().c_str());
      std::abort();
    }
  }
  return G_SOURCE_REMOVE;
}

void add_user_script(WebKitUserContentManager* manager, const std::string& source) {
  static const char* const kAllowList[] = {"velk://localhost/*", nullptr};
  WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kAllowList, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

GtkWidget* create_window(const WindowConfig& config) {
  GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* gtk_window = GTK_WINDOW(widget);
  gtk_window_set_title(gtk_window, config.title.c_str());
  gtk_window_set_default_size(gtk_window, config.size.width, config.size.height);
  GdkGeometry hints{};
  hints.min_width = config.min_size.width;
  hints.min_height = config.min_size.height;
  gtk_window_set_geometry_hints(gtk_window, nullptr, &hints, GDK_HINT_MIN_SIZE);
  gtk_window_set_resizable(gtk_window, config.resizable);
  gtk_window_set_decorated(gtk_window, config.decorated);
  gtk_window_set_deletable(gtk_window, config.closable);
  if (config.maximized) gtk_window_maximize(gtk_window);
  if (config.fullscreen) gtk_window_fullscreen(gtk_window);
  g_signal_connect(widget, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  return widget;
}

// Named explicitly: by default WebKit names them after the program name, which is not theirs.
// With explicit folders WebKit would keep its HSTS list in the cache folder; by default it kept it
// with the data.
WebKitWebContext* make_web_context(const std::string& storage_folder) {
  gchar* data = g_build_filename(g_get_user_data_dir(), storage_folder.c_str(), nullptr);
  gchar* cache = g_build_filename(g_get_user_cache_dir(), storage_folder.c_str(), nullptr);
  WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
      "base-data-directory", data, "base-cache-directory", cache, "hsts-cache-directory", data, nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  g_object_unref(manager);
  g_free(cache);
  g_free(data);
  return context;
}

}  // namespace

Result<int> ShellBuilder::run(AppConfig config) && {
  // The desktop entry's name: the window's WM_CLASS (both parts) and its Wayland application id,
  // by which the desktop finds the entry and its icon.
  g_set_prgname(config.identity.identifier.c_str());
  g_set_application_name(config.identity.product_name.c_str());
  if (!gtk_init_check(nullptr, nullptr)) return fail("cannot open a display");
  gdk_set_program_class(config.identity.identifier.c_str());  // GTK's own would be capitalised

  GtkDesktop desktop;
  CommandRouter router(config, std::move(components_), std::move(handler_), desktop, post_to_main_loop());
  Result<std::vector<std::string>> scripts =
      page_scripts(config.page_scripts, {"linux", kCommandEndpoint, key_, BodyForm::Text}, router.page_scripts());
  if (!scripts) return fail(scripts.error());
  CommandChannel channel(router, key_, std::string(kPageOrigin), config.window.label);
  Window window{config, router, channel, desktop, std::move(setup_hook_)};

  WebKitWebContext* context = make_web_context(config.storage_folder);
  webkit_web_context_register_uri_scheme(context, std::string(kPageScheme).c_str(), on_page_request, &window, nullptr);
  webkit_web_context_register_uri_scheme(context, std::string(kCommandScheme).c_str(), on_command_request, &window,
                                         nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, std::string(kCommandScheme).c_str());

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  for (const std::string& script : *scripts) add_user_script(content, script);

  window.view = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(window.view);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  // Compositing on the GPU path holds back the first paint by a tenth of a second or more on a
  // software renderer, and the page needs none of it: WebGL draws without it.
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  g_signal_connect(window.view, "decide-policy", G_CALLBACK(on_decide_policy), &window);

  GtkWidget* gtk_window = create_window(config.window);
  desktop.set_parent(GTK_WINDOW(gtk_window));
  gtk_container_add(GTK_CONTAINER(gtk_window), GTK_WIDGET(window.view));
  webkit_web_view_load_uri(window.view, (std::string(kPageOrigin) + "/" + config.window.page).c_str());
  if (config.window.visible) gtk_widget_show_all(gtk_window);
  if (config.window.focused) gtk_window_present(GTK_WINDOW(gtk_window));

  g_idle_add(run_setup_hook, &window);
  gtk_main();
  g_object_unref(content);
  g_object_unref(context);
  return 0;
}

}  // namespace velk::shell
