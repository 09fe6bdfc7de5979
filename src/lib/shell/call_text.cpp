/*
 * Turns a request body into a command's payload, and a command's result into the response. A body
 * is either JSON alone or a line of JSON followed by one long text argument in plain form. On the
 * way back, a success becomes status 200 and a failure status 400 with its message as a JSON
 * string.
 */
#include "lib/shell/call_text.h"

#include "base/json_body.h"
#include "base/json_string.h"
#include "base/system_text.h"
#include "base/utf8.h"

namespace velk::shell {

namespace {

// With argument "t", the body {"a":1}, a newline and hello give {"a":1,"t":"hello"}. The text
// needs no JSON escaping.
Result<commands::CommandPayload> with_text_argument(std::string_view name, std::string_view body,
                                                    std::string_view argument) {
  const auto refused = [&](std::string_view why) {
    return fail("invalid arguments for command " + std::string(name) + ": " + std::string(why));
  };
  if (!is_valid_utf8(argument)) return refused("the text argument's name is not valid");
  // Only the first newline separates, so the JSON must stand on one line, while later newlines
  // belong to the text.
  const size_t line_end = body.find('\n');
  if (line_end == std::string_view::npos) return refused("the request body holds no text argument");
  std::optional<nlohmann::json> parsed = parse_json_body(body.substr(0, line_end));
  if (!parsed || !parsed->is_object()) return refused("the request body is not JSON");
  const std::string key(argument);
  // Checked before the assignment below, which would silently replace the value already there.
  if (parsed->contains(key)) return refused("the argument " + key + " is given twice");
  const std::string_view text = body.substr(line_end + 1);
  if (!is_valid_utf8(text)) return refused("the text argument is not valid UTF-8");
  (*parsed)[key] = std::string(text);
  return commands::CommandPayload{std::move(*parsed)};
}

}  // namespace

Result<commands::CommandPayload> parse_call_body(std::string_view name, std::string_view body,
                                                 std::string_view text_argument) {
  // The name is checked first because the later failure texts quote it.
  if (name.empty() || !is_valid_utf8(name)) return fail("Command name is not valid");
  if (!text_argument.empty()) return with_text_argument(name, body, text_argument);
  // No body means no arguments; when a text argument is announced, an empty body is refused
  // instead.
  if (body.empty()) return commands::CommandPayload{nlohmann::json::object()};
  std::optional<nlohmann::json> parsed = parse_json_body(body);
  if (!parsed) return fail("invalid arguments for command " + std::string(name) + ": the request body is not JSON");
  return commands::CommandPayload{std::move(*parsed)};
}

namespace {

// A text answer (a whole file, Base64) is written in bulk; anything else, and text that is not
// valid UTF-8, as nlohmann writes it.
std::string answer_text(const Answer& value) {
  if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    if (is_valid_utf8(text)) {
      std::string out;
      append_json_string(out, text);
      return out;
    }
  }
  // The replace handler puts U+FFFD for bad bytes, where the default one would throw.
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

CallResponse call_response(Result<Answer> answer, bool raw_text) {
  constexpr auto kReplace = nlohmann::json::error_handler_t::replace;
  // Running out of memory while the answer is written also ends as a 400 response instead of
  // leaving this function.
  try {
    // A large answer's text is moved, not copied: fresh memory is what such an answer costs most.
    if (answer) {
      // Comes before the raw text case, so an answer already written as JSON goes out as it is
      // even when raw text was asked for.
      if (std::string* written = commands::written_json_text(*answer)) return {200, std::move(*written)};
    }
    if (answer && raw_text && answer->is_string()) {
      std::string& text = answer->get_ref<std::string&>();
      return {200, is_valid_utf8(text) ? std::move(text) : lossy_utf8(text), false, true};
    }
    if (answer) return {200, answer_text(*answer)};
    return {400, nlohmann::json(answer.error()).dump(-1, ' ', false, kReplace)};
  } catch (const std::exception& e) {
    return {400, nlohmann::json("Failed to send the answer: " + exception_text(e)).dump()};
  }
}

}  // namespace velk::shell
