#pragma once
// The scripts placed in the page before its own: the command channel, then the dialog and
// opener components' scripts. They are the page's own source (ui/pageScripts), built beside the
// page and embedded by name; each is one function expression that the host calls with its values,
// so that what differs between the window and the test host goes in as data.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "lib/shell/page_assets.h"

namespace velk::shell {

inline constexpr std::string_view kInvokeKeyHeader = "Velk-Invoke-Key";

// The scripts' names in AppConfig::page_scripts.
inline constexpr std::string_view kChannelScript = "/channel.js";
inline constexpr std::string_view kDialogScript = "/dialog.js";
inline constexpr std::string_view kOpenerScript = "/opener.js";

// How a call's JSON arguments go into its request. Chromium hands a large Blob body to its
// network service as a reference, where a text body is copied through its request messages
// (two thirds of the time of large writes); small bodies stay text, which is quicker to send.
// The window's scheme reads the body of a text request.
enum class BodyForm { Text, Blob };

// Where the page's calls go: POST to `endpoint` + the URL-encoded command name, carrying `key`.
struct ChannelSettings {
  std::string_view os;
  std::string_view endpoint;
  std::string_view key;
  BodyForm body_form = BodyForm::Text;
};

// The channel script's values: the settings, and the header names and content types of the
// protocol (answer_deflate.h, call_text.h). The script defines window.__VELK_IPC__ = { os,
// blobBodies, invoke(cmd, args), lendChannel(worker) }; lendChannel posts the endpoint and
// headers to a worker the page made, whose calls may carry a whole file's text raw and take text
// answers raw.
nlohmann::json channel_values(const ChannelSettings& settings);

// The built script `name` called with `values`; fails when the program was built without it.
Result<std::string> page_script(const AssetTable& scripts, std::string_view name, const nlohmann::json& values);

// The channel script, then the components' scripts `names` in their order (they take no values).
Result<std::vector<std::string>> page_scripts(const AssetTable& scripts, const ChannelSettings& channel,
                                              const std::vector<std::string_view>& names);

}  // namespace velk::shell
