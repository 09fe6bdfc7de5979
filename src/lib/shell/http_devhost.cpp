#include "lib/shell/http_devhost.h"

#include <glib-unix.h>
#include <libsoup/soup.h>

#include <cstdio>
#include <memory>

#include "lib/shell/invoke_key.h"
#include "lib/shell/key_file.h"
#include "lib/shell/page_request.h"
#include "lib/shell/page_scripts.h"

namespace velk::shell {
namespace {

struct Devhost {
  const AppConfig& config;
  CommandRouter& router;
  std::string key;
  std::string origin;  // http://127.0.0.1:<port>
  std::string scripts;
};

void respond(SoupServerMessage* msg, int status, std::string_view type, std::string_view body) {
  soup_server_message_set_status(msg, status, nullptr);
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(msg);
  soup_message_headers_replace(headers, "Cache-Control", "no-store");
  soup_server_message_set_response(msg, std::string(type).c_str(), SOUP_MEMORY_COPY, body.data(), body.size());
}

// What a finished call sends back: 200 with the JSON value, 400 with the error as a JSON string.
void respond_with(SoupServerMessage* msg, const Result<Answer>& answer) {
  const CallResponse response = call_response(answer);
  respond(msg, response.status, "application/json", response.body);
}

std::string header(SoupServerMessage* msg, const char* name) {
  const char* value = soup_message_headers_get_one(soup_server_message_get_request_headers(msg), name);
  return value ? value : "";
}

void serve_command(Devhost& host, SoupServerMessage* msg, std::string_view encoded_name) {
  if (std::string_view(soup_server_message_get_method(msg)) != "POST") {
    return respond(msg, 405, "text/plain", "command requests must be POST");
  }
  // Only this run's page knows the key; a page of another origin is refused the same way.
  const std::string origin = header(msg, "Origin");
  if (!invoke_key_matches(host.key, header(msg, std::string(kInvokeKeyHeader).c_str())) ||
      (!origin.empty() && origin != host.origin)) {
    return respond(msg, 403, "text/plain", "invalid invoke key");
  }
  std::unique_ptr<char, decltype(&g_free)> decoded(g_uri_unescape_string(std::string(encoded_name).c_str(), nullptr),
                                                   &g_free);
  const std::string name = decoded ? decoded.get() : "";

  SoupMessageBody* request_body = soup_server_message_get_request_body(msg);
  GBytes* flat = soup_message_body_flatten(request_body);
  gsize size = 0;
  const char* data = static_cast<const char*>(g_bytes_get_data(flat, &size));
  Result<commands::CommandPayload> payload = parse_call_body(name, std::string_view(data ? data : "", size));
  g_bytes_unref(flat);
  if (!payload) return respond_with(msg, fail(payload.error()));

  // The answer may come later (a dialog); hold the message until it does.
  auto pending = std::make_shared<bool>(true);  // still inside this handler
  auto answered = std::make_shared<bool>(false);
  g_object_ref(msg);
  host.router.dispatch(name, *payload, "main", PageContext::Local, [msg, pending, answered](Result<Answer> answer) {
    if (*answered) return;
    *answered = true;
    respond_with(msg, answer);
    if (!*pending) soup_server_message_unpause(msg);
    g_object_unref(msg);
  });
  *pending = false;
  if (!*answered) soup_server_message_pause(msg);
}

void serve_asset(Devhost& host, SoupServerMessage* msg) {
  const std::string_view method = soup_server_message_get_method(msg);
  if (method != "GET" && method != "HEAD") return respond(msg, 405, "text/plain", "only GET is served");
  GUri* uri = soup_server_message_get_uri(msg);
  std::string url = host.origin + g_uri_get_path(uri);
  if (const char* query = g_uri_get_query(uri)) url += std::string("?") + query;
  PageResponse page = answer_page_request(host.config.assets, url, host.origin);
  soup_message_headers_replace(soup_server_message_get_response_headers(msg), "Access-Control-Allow-Origin",
                               page.allow_origin.c_str());
  respond(msg, page.status, page.content_type,
          std::string_view(reinterpret_cast<const char*>(page.body.data()), page.body.size()));
}

void on_request(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer data) {
  Devhost& host = *static_cast<Devhost*>(data);
  const std::string_view p = path ? path : "/";
  if (p == kDevhostScriptsPath) return respond(msg, 200, "text/javascript", host.scripts);
  // The raw path keeps the command name's escapes (libsoup hands over the decoded one).
  const char* raw = g_uri_get_path(soup_server_message_get_uri(msg));
  const std::string_view raw_path = raw ? raw : "";
  if (raw_path.starts_with(kDevhostEndpoint)) return serve_command(host, msg, raw_path.substr(kDevhostEndpoint.size()));
  serve_asset(host, msg);
}

gboolean on_quit_signal(gpointer loop) {
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
  return G_SOURCE_REMOVE;
}

}  // namespace

std::string devhost_page_scripts(const CommandRouter& router) {
  std::string out = channel_script("linux", kDevhostEndpoint, std::nullopt);
  for (const std::string& script : router.page_scripts()) out += script;
  return out;
}

Result<int> run_devhost(ShellBuilder builder, AppConfig config, const DevhostOptions& options) {
  FixedDesktop desktop(options.answers, [](const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  });
  CommandRouter router(config, std::move(builder.components()), std::move(builder.command_handler()), desktop);

  SoupServer* server = soup_server_new("server-header", "velk-devhost", nullptr);
  Devhost host{config, router, builder.invoke_key(), "", devhost_page_scripts(router)};
  soup_server_add_handler(server, nullptr, on_request, &host, nullptr);

  GError* error = nullptr;
  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  GSocketAddress* address = g_inet_socket_address_new(loopback, options.port);
  const gboolean listening = soup_server_listen(server, address, static_cast<SoupServerListenOptions>(0), &error);
  g_object_unref(address);
  g_object_unref(loopback);
  if (!listening) {
    std::string reason = error ? error->message : "unknown error";
    g_clear_error(&error);
    g_object_unref(server);
    return fail("Failed to listen on 127.0.0.1:" + std::to_string(options.port) + ": " + reason);
  }
  GSList* uris = soup_server_get_uris(server);
  const int port = uris ? g_uri_get_port(static_cast<GUri*>(uris->data)) : options.port;
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  host.origin = "http://127.0.0.1:" + std::to_string(port);

  Status<> written = write_key_file(options.key_file, host.key);
  if (!written) {
    g_object_unref(server);
    return fail(written.error());
  }
  std::printf("listening on %s\n", host.origin.c_str());
  std::fflush(stdout);

  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_unix_signal_add(SIGINT, on_quit_signal, loop);
  g_unix_signal_add(SIGTERM, on_quit_signal, loop);
  g_main_loop_run(loop);
  g_main_loop_unref(loop);
  soup_server_disconnect(server);
  g_object_unref(server);
  return 0;
}

}  // namespace velk::shell
