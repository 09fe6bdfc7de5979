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

// Defines window.__VELK_IPC__ = { os, invoke(cmd, args) }. Each call is a POST of the JSON
// arguments to `endpoint` + the URL-encoded command name, carrying the key in a header.
std::string channel_script(std::string_view os, std::string_view endpoint, std::optional<std::string_view> key);

// window.alert(text) and the asynchronous window.confirm(text) over the message box.
std::string dialog_script();

// Hands links meant for a new window to the system opener.
std::string opener_script();

}  // namespace velk::shell
