#include "lib/shell/call_text.h"

#include <new>

#include "base/json_body.h"
#include "base/json_string.h"
#include "base/system_text.h"
#include "base/utf8.h"

namespace velk::shell {

Result<commands::CommandPayload> parse_call_body(std::string_view name, std::string_view body) {
  if (name.empty() || !is_valid_utf8(name)) return fail("Command name is not valid");
  if (body.empty()) return commands::CommandPayload{nlohmann::json::object()};
  std::optional<nlohmann::json> parsed = parse_json_body(body);
  if (!parsed) return fail("invalid arguments for command " + std::string(name) + ": the request body is not JSON");
  return commands::CommandPayload{std::move(*parsed)};
}

std::string failure_reason(const std::exception& e) {
  if (dynamic_cast<const std::bad_alloc*>(&e)) return "not enough memory";
  return lossy_utf8(e.what());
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
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

CallResponse call_response(const Result<Answer>& answer) {
  constexpr auto kReplace = nlohmann::json::error_handler_t::replace;
  try {
    if (answer) return {200, answer_text(*answer)};
    return {400, nlohmann::json(answer.error()).dump(-1, ' ', false, kReplace)};
  } catch (const std::exception& e) {
    return {400, nlohmann::json("Failed to send the answer: " + failure_reason(e)).dump()};
  }
}

}  // namespace velk::shell
