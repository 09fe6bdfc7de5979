/*
 * Builds the script texts that run in the page before its own. Each is a function expression read
 * from the asset table and followed by a call with one JSON argument: the channel script gets the
 * settings and protocol names, the others an empty object.
 */
#include "lib/shell/page_scripts.h"

#include "lib/shell/answer_deflate.h"
#include "lib/shell/call_text.h"

namespace velk::shell {

// The names on the left are what the channel script reads, so a change here needs the same change
// there.
nlohmann::json channel_values(const ChannelSettings& settings) {
  return {
      {"os", settings.os},
      {"endpoint", settings.endpoint},
      {"key", settings.key},
      {"blobBodies", settings.body_form == BodyForm::Blob},
      {"headers",
       {{"key", kInvokeKeyHeader},
        {"acceptDeflate", kAcceptDeflateHeader},
        {"acceptText", kAcceptTextHeader},
        {"textArgument", kTextArgumentHeader}}},
      {"rawText", kRawText},
      {"types", {{"deflated", kDeflatedContentType}, {"rawText", kRawTextType}, {"deflatedText", kDeflatedTextType}}},
  };
}

Result<std::string> page_script(const AssetTable& scripts, std::string_view name, const nlohmann::json& values) {
  const std::optional<std::vector<uint8_t>> source = scripts.lookup(name);
  if (!source) return fail("The page script " + std::string(name) + " is not built into the program");
  // The values go in as JSON, the call's one argument: never into the script's text.
  // Escaped to ASCII: a text that is not UTF-8 is replaced, not thrown about.
  const std::string argument = values.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
  // With values {"a":1} the text ends in ({"a":1}); and a line break, which keeps the scripts
  // apart when they are joined.
  return std::string(source->begin(), source->end()) + "(" + argument + ");\n";
}

Result<std::vector<std::string>> page_scripts(const AssetTable& scripts, const ChannelSettings& channel,
                                              const std::vector<std::string_view>& names) {
  std::vector<std::string> out;
  // The channel script is built first, so it leads the list. One missing script fails the whole
  // call, and no partial list is returned.
  Result<std::string> first = page_script(scripts, kChannelScript, channel_values(channel));
  if (!first) return fail(first.error());
  out.push_back(std::move(*first));
  for (std::string_view name : names) {
    Result<std::string> script = page_script(scripts, name, nlohmann::json::object());
    if (!script) return fail(script.error());
    out.push_back(std::move(*script));
  }
  return out;
}

}  // namespace velk::shell
