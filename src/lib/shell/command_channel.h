#pragma once
// The one path of a command request, whichever transport carried it (the window's private
// scheme or the test host's HTTP): checked from its headers, then parsed, run and answered.
// A transport only turns its request into a CommandRequestHead and sends the response back.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "lib/shell/command_router.h"

namespace velk::shell {

// No command takes more: the largest project file written through a command is far smaller.
inline constexpr uint64_t kMaxCommandBody = 256ull << 20;

struct CommandRequestHead {
  std::string_view method;
  std::string_view encoded_name;        // the command name as it stands in the URL, percent-escaped
  std::string_view key;                 // the invoke key header, empty when absent
  std::string_view origin;              // the Origin header, empty when absent
  std::optional<uint64_t> body_length;  // from the headers, when they tell it
  bool from_own_page = true;            // the transport knows the request came from our page
  std::string_view accept_encoding;     // the page's Velk-Accept-Encoding header, empty when absent
  std::string_view text_argument = {};  // the Velk-Text-Argument header (call_text.h), empty when absent
  std::string_view accept_text = {};    // the Velk-Accept-Text header (call_text.h), empty when absent
};

struct CommandResponse {
  int status = 200;
  std::string content_type;  // the deflated type when the body is deflated
  std::string body;
};

// The name in the URL, decoded; none when an escape is malformed or decodes to a zero byte.
std::optional<std::string> decode_command_name(std::string_view encoded);

class CommandChannel {
 public:
  // `origin` is the page's origin; `window_label` the window the page is shown in.
  CommandChannel(CommandRouter& router, std::string key, std::string origin, std::string window_label)
      : router_(router), key_(std::move(key)), origin_(std::move(origin)), window_label_(std::move(window_label)) {}

  // The refusal of a request that may not run, decided from its head alone, so that the
  // transport need not read the body: a wrong method, key or origin, or a body too large.
  std::optional<CommandResponse> refusal(const CommandRequestHead& head) const;

  // Checks the head, then parses the body and runs the command. `respond` is called exactly
  // once on the main thread, now (a refusal) or later.
  void serve(const CommandRequestHead& head, std::string body, std::function<void(CommandResponse)> respond);

  void set_origin(std::string origin) { origin_ = std::move(origin); }

 private:
  CommandRouter& router_;
  std::string key_;
  std::string origin_;
  std::string window_label_;
};

}  // namespace velk::shell
