#include "lib/shell/http_devhost.h"

#include <fcntl.h>
#include <glib-unix.h>
#include <libsoup/soup.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <unordered_map>

#include "lib/shell/answer_deflate.h"
#include "lib/shell/command_channel.h"
#include "lib/shell/invoke_key.h"
#include "lib/shell/key_file.h"
#include "lib/shell/main_loop_post.h"
#include "lib/shell/page_request.h"
#include "lib/shell/page_scripts.h"

namespace velk::shell {
namespace {

struct Devhost {
  const AppConfig& config;
  CommandChannel& channel;
  std::string origin;  // http://127.0.0.1:<port>
  std::string_view key;
  std::string scripts;  // they hold the key
  unsigned idle_seconds = 0;
  int spare_descriptor = -1;  // given up when the process runs out, to turn a connection away
  // The live connections by the client's port (one connection each on the loopback): libsoup
  // gives a message no socket when its connection was handed over as a stream.
  std::unordered_map<uint16_t, GSocket*> connections;
};

void respond(SoupServerMessage* msg, int status, std::string_view type, std::string_view body) {
  soup_server_message_set_status(msg, status, nullptr);
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(msg);
  soup_message_headers_replace(headers, "Cache-Control", "no-store");
  soup_message_headers_replace(headers, "Connection", "close");
  soup_server_message_set_response(msg, std::string(type).c_str(), SOUP_MEMORY_COPY, body.data(), body.size());
}

// Every connection ends after its answer (the server is given no listener of its own, which it
// needs to keep one open); saying so keeps a client from sending its next request on it.
// The body is handed over, not copied: an answer may be a whole large file.
void respond_with(SoupServerMessage* msg, CommandResponse response) {
  soup_server_message_set_status(msg, response.status, nullptr);
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(msg);
  soup_message_headers_replace(headers, "Cache-Control", "no-store");
  soup_message_headers_replace(headers, "Connection", "close");
  soup_message_headers_set_content_type(headers, response.content_type.c_str(), nullptr);
  auto* owned = new std::string(std::move(response.body));
  GBytes* bytes = g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, owned);
  soup_message_body_append_bytes(soup_server_message_get_response_body(msg), bytes);
  g_bytes_unref(bytes);
}

std::string header(SoupServerMessage* msg, const char* name) {
  const char* value = soup_message_headers_get_one(soup_server_message_get_request_headers(msg), name);
  return value ? value : "";
}

// The path after /ipc/ with its escapes (libsoup hands handlers the decoded one), or none.
std::optional<std::string> command_path(SoupServerMessage* msg) {
  const char* raw = g_uri_get_path(soup_server_message_get_uri(msg));
  const std::string_view path = raw ? raw : "";
  if (!path.starts_with(kDevhostEndpoint)) return std::nullopt;
  return std::string(path.substr(kDevhostEndpoint.size()));
}

// What the channel needs of a request, read from its headers. The strings live in `keep`.
struct HeadStrings {
  std::string method, name, key, origin, accept_encoding, text_argument, accept_text;
};
CommandRequestHead head_of(SoupServerMessage* msg, const std::string& name, HeadStrings& keep) {
  keep = {soup_server_message_get_method(msg),
          name,
          header(msg, std::string(kInvokeKeyHeader).c_str()),
          header(msg, "Origin"),
          header(msg, std::string(kAcceptDeflateHeader).c_str()),
          header(msg, std::string(kTextArgumentHeader).c_str()),
          header(msg, std::string(kAcceptTextHeader).c_str())};
  SoupMessageHeaders* headers = soup_server_message_get_request_headers(msg);
  std::optional<uint64_t> length;
  if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH) {
    length = static_cast<uint64_t>(soup_message_headers_get_content_length(headers));
  }
  return {keep.method,          keep.name,          keep.key,        keep.origin, length, true,
          keep.accept_encoding, keep.text_argument, keep.accept_text};
}

// Answers and closes the connection without reading the request's body: the server would
// read all of it first, however large.
void refuse_before_the_body(SoupServerMessage* msg, const CommandResponse& response) {
  GIOStream* stream = soup_server_message_steal_connection(msg);
  if (!stream) return;
  const std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " +
                           soup_status_get_phrase(static_cast<guint>(response.status)) +
                           "\r\nContent-Type: " + response.content_type +
                           "\r\nContent-Length: " + std::to_string(response.body.size()) +
                           "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n";
  GOutputStream* out = g_io_stream_get_output_stream(stream);
  const std::string whole = head + response.body;
  g_output_stream_write_all(out, whole.data(), whole.size(), nullptr, nullptr, nullptr);
  g_io_stream_close(stream, nullptr, nullptr);
  g_object_unref(stream);
}

// The whole request head must come within the idle time: a client that sends it a line at a
// time would otherwise hold its connection open for as long as it keeps sending.
struct HeadDeadline {
  Devhost& host;
  SoupServerMessage* msg;
  guint timer = 0;
};
constexpr const char* kHeadDeadline = "velk-head-deadline";

uint16_t port_of_address(GSocketAddress* address) {
  return address && G_IS_INET_SOCKET_ADDRESS(address) ? g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(address))
                                                      : 0;
}

gboolean on_head_overdue(gpointer data) {
  auto* deadline = static_cast<HeadDeadline*>(data);
  deadline->timer = 0;
  const auto it =
      deadline->host.connections.find(port_of_address(soup_server_message_get_remote_address(deadline->msg)));
  // libsoup ends the connection once its next read meets the end.
  if (it != deadline->host.connections.end()) g_socket_shutdown(it->second, TRUE, TRUE, nullptr);
  return G_SOURCE_REMOVE;
}

void end_head_deadline(gpointer data) {
  auto* deadline = static_cast<HeadDeadline*>(data);
  if (deadline->timer) g_source_remove(deadline->timer);
  delete deadline;
}

// Runs once the headers are in: a request the channel refuses is answered now, before its
// body is read; so is a body whose length the headers do not tell.
void on_got_headers(SoupServerMessage* msg, gpointer data) {
  Devhost& host = *static_cast<Devhost*>(data);
  g_object_set_data(G_OBJECT(msg), kHeadDeadline, nullptr);  // the head is in
  const auto name = command_path(msg);
  if (!name) return;
  HeadStrings keep;
  const CommandRequestHead head = head_of(msg, *name, keep);
  if (auto refused = host.channel.refusal(head)) return refuse_before_the_body(msg, *refused);
  SoupMessageHeaders* headers = soup_server_message_get_request_headers(msg);
  if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CHUNKED) {
    refuse_before_the_body(msg, {411, "text/plain", "command requests need a Content-Length"});
  }
}

void on_request_started(SoupServer*, SoupServerMessage* msg, gpointer data) {
  Devhost& host = *static_cast<Devhost*>(data);
  if (host.idle_seconds > 0) {
    auto* deadline = new HeadDeadline{host, msg};
    deadline->timer = g_timeout_add_seconds(host.idle_seconds, on_head_overdue, deadline);
    g_object_set_data_full(G_OBJECT(msg), kHeadDeadline, deadline, end_head_deadline);
  }
  g_signal_connect(msg, "got-headers", G_CALLBACK(on_got_headers), data);
}

void serve_command(Devhost& host, SoupServerMessage* msg, const std::string& encoded_name) {
  HeadStrings keep;
  const CommandRequestHead head = head_of(msg, encoded_name, keep);
  SoupMessageBody* request_body = soup_server_message_get_request_body(msg);
  GBytes* flat = soup_message_body_flatten(request_body);
  gsize size = 0;
  const char* data = static_cast<const char*>(g_bytes_get_data(flat, &size));
  std::string body(data ? data : "", size);
  g_bytes_unref(flat);

  // The answer may come later (a dialog); hold the message until it does.
  auto pending = std::make_shared<bool>(true);  // still inside this handler
  auto answered = std::make_shared<bool>(false);
  g_object_ref(msg);
  host.channel.serve(head, std::move(body), [msg, pending, answered](CommandResponse response) {
    if (*answered) return;
    *answered = true;
    respond_with(msg, std::move(response));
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

// Only a client that knows the key (from the key file) gets the scripts, which hold it.
void serve_scripts(Devhost& host, SoupServerMessage* msg) {
  if (!invoke_key_matches(host.key, header(msg, std::string(kInvokeKeyHeader).c_str()))) {
    return respond(msg, 403, "text/plain", "invalid invoke key");
  }
  respond(msg, 200, "text/javascript", host.scripts);
}

void on_request(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer data) {
  Devhost& host = *static_cast<Devhost*>(data);
  const std::string_view p = path ? path : "/";
  if (p == kDevhostScriptsPath) return serve_scripts(host, msg);
  if (auto name = command_path(msg)) return serve_command(host, msg, *name);
  serve_asset(host, msg);
}

struct Listener {
  Devhost& host;
  SoupServer* server;
};

struct ConnectionEntry {
  Devhost& host;
  uint16_t port;
};

void forget_connection(gpointer data, GObject* socket) {
  std::unique_ptr<ConnectionEntry> entry(static_cast<ConnectionEntry*>(data));
  const auto it = entry->host.connections.find(entry->port);
  // The port may serve a newer connection already.
  if (it != entry->host.connections.end() && G_OBJECT(it->second) == socket) entry->host.connections.erase(it);
}

// Hands one accepted connection to the server; idle ones end after the timeout.
void hand_over(const Listener& listener, int fd) {
  GSocket* socket = g_socket_new_from_fd(fd, nullptr);
  if (!socket) {
    ::close(fd);
    return;
  }
  if (listener.host.idle_seconds > 0) g_socket_set_timeout(socket, listener.host.idle_seconds);
  GSocketConnection* connection = g_socket_connection_factory_create_connection(socket);
  GSocketAddress* local = g_socket_get_local_address(socket, nullptr);
  GSocketAddress* remote = g_socket_get_remote_address(socket, nullptr);
  if (const uint16_t port = port_of_address(remote)) {
    listener.host.connections[port] = socket;
    g_object_weak_ref(G_OBJECT(socket), forget_connection, new ConnectionEntry{listener.host, port});
  }
  soup_server_accept_iostream(listener.server, G_IO_STREAM(connection), local, remote, nullptr);
  if (local) g_object_unref(local);
  if (remote) g_object_unref(remote);
  g_object_unref(connection);
  g_object_unref(socket);
}

// Takes every waiting connection. When the process is out of descriptors the spare one is
// given up for a moment to take the connection and close it: that client is turned away,
// and the listener keeps serving the others.
gboolean on_connection(GSocket* socket, GIOCondition, gpointer data) {
  const Listener& listener = *static_cast<Listener*>(data);
  int& spare = listener.host.spare_descriptor;
  const int listening = g_socket_get_fd(socket);
  for (;;) {
    const int fd = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd >= 0) {
      hand_over(listener, fd);
      continue;
    }
    if (errno == EINTR || errno == ECONNABORTED) continue;
    if ((errno == EMFILE || errno == ENFILE) && spare >= 0) {
      ::close(spare);
      const int turned_away = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
      // Closed before the spare is taken again: it holds the one free descriptor.
      if (turned_away >= 0) ::close(turned_away);
      spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
      if (turned_away < 0) break;
      continue;
    }
    break;  // nothing more waiting, or out of descriptors until some are closed
  }
  if (spare < 0) spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  return G_SOURCE_CONTINUE;
}

// A listening socket on 127.0.0.1 that the server's connections come through.
Result<GSocket*> listen_on_loopback(uint16_t port) {
  GError* error = nullptr;
  GSocket* socket = g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, &error);
  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  GSocketAddress* address = g_inet_socket_address_new(loopback, port);
  if (socket) g_socket_set_listen_backlog(socket, 128);
  const bool listening = socket && g_socket_bind(socket, address, TRUE, &error) && g_socket_listen(socket, &error);
  g_object_unref(address);
  g_object_unref(loopback);
  if (listening) return socket;
  std::string reason = error ? error->message : "unknown error";
  g_clear_error(&error);
  if (socket) g_object_unref(socket);
  return fail("Failed to listen on 127.0.0.1:" + std::to_string(port) + ": " + reason);
}

uint16_t port_of(GSocket* socket) {
  GSocketAddress* address = g_socket_get_local_address(socket, nullptr);
  if (!address) return 0;
  const uint16_t port = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(address));
  g_object_unref(address);
  return port;
}

gboolean on_quit_signal(gpointer loop) {
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
  return G_SOURCE_REMOVE;
}

}  // namespace

Result<std::string> devhost_page_scripts(const AppConfig& config, const CommandRouter& router, std::string_view key) {
  Result<std::vector<std::string>> scripts =
      page_scripts(config.page_scripts, {"linux", kDevhostEndpoint, key, BodyForm::Blob}, router.page_scripts());
  if (!scripts) return fail(scripts.error());
  std::string out;
  for (const std::string& script : *scripts) out += script;
  return out;
}

Result<int> run_devhost(ShellBuilder builder, AppConfig config, const DevhostOptions& options) {
  FixedDesktop desktop(options.answers, [](const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  });
  CommandRouter router(config, std::move(builder.components()), std::move(builder.command_handler()), desktop,
                       post_to_main_loop());
  Result<std::string> scripts = devhost_page_scripts(config, router, builder.invoke_key());
  if (!scripts) return fail(scripts.error());

  Result<GSocket*> listening = listen_on_loopback(options.port);
  if (!listening) return fail(listening.error());
  const std::string origin = "http://127.0.0.1:" + std::to_string(port_of(*listening));
  CommandChannel channel(router, builder.invoke_key(), origin, config.window.label);
  Devhost host{config,
               channel,
               origin,
               builder.invoke_key(),
               std::move(*scripts),
               options.idle_seconds,
               ::open("/dev/null", O_RDONLY | O_CLOEXEC),
               {}};

  SoupServer* server = soup_server_new("server-header", "velk-devhost", nullptr);
  soup_server_add_handler(server, nullptr, on_request, &host, nullptr);
  g_signal_connect(server, "request-started", G_CALLBACK(on_request_started), &host);
  Listener listener{host, server};
  GSource* accepting = g_socket_create_source(*listening, G_IO_IN, nullptr);
  g_source_set_callback(accepting, G_SOURCE_FUNC(on_connection), &listener, nullptr);
  g_source_attach(accepting, nullptr);

  Status<> written = write_key_file(options.key_file, builder.invoke_key());
  if (!written) {
    g_source_destroy(accepting);
    g_source_unref(accepting);
    g_object_unref(*listening);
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
  g_source_destroy(accepting);
  g_source_unref(accepting);
  g_object_unref(*listening);
  soup_server_disconnect(server);
  g_object_unref(server);
  if (host.spare_descriptor >= 0) ::close(host.spare_descriptor);
  return 0;
}

}  // namespace velk::shell
