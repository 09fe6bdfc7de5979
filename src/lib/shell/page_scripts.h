#pragma once
// The scripts placed in the page before its own: the command channel, then the dialog and
// opener components' scripts.
#include <optional>
#include <string>
#include <string_view>

namespace velk::shell {

// Stands where the key goes when a script is served without it (the test host); whoever
// injects the script puts the key in its place.
inline constexpr std::string_view kInvokeKeyPlaceholder = "__VELK_INVOKE_KEY__";
inline constexpr std::string_view kInvokeKeyHeader = "Velk-Invoke-Key";

// How a call's JSON arguments go into its request. Chromium hands a large Blob body to its
// network service as a reference, where a text body is copied through its request messages
// (two thirds of the time of large writes); small bodies stay text, which is quicker to send.
// The window's scheme reads the body of a text request.
enum class BodyForm { Text, Blob };

// Defines window.__VELK_IPC__ = { os, invoke(cmd, args), lendChannel(worker) }. Each call is a
// POST of the JSON arguments to `endpoint` + the URL-encoded command name, carrying the key in a
// header; large answers come deflated where the page can inflate them. lendChannel posts the
// endpoint and headers to a worker the page made, so that it can call commands itself; its calls
// may carry a whole file's text raw and take text answers raw (call_text.h), and it is told the
// header and the content types of those.
std::string channel_script(std::string_view os, std::string_view endpoint, std::optional<std::string_view> key,
                           BodyForm body_form);

// window.alert(text) and the asynchronous window.confirm(text) over the message box.
std::string dialog_script();

// Hands links meant for a new window to the system opener.
std::string opener_script();

}  // namespace velk::shell
