#pragma once
// Writes a text as a JSON string, as nlohmann's writer does (no ASCII escaping), with its plain
// runs copied whole: an answer may be a whole file's text or Base64.
#include <string>
#include <string_view>

namespace velk {

// `text` must be valid UTF-8. Appends the quoted string to `out`.
void append_json_string(std::string& out, std::string_view text);

}  // namespace velk
