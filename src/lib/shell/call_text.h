#pragma once
// A command call as text: the request body read into arguments, the answer written out.
#include <string>
#include <string_view>

#include "lib/commands/command_handler.h"
#include "lib/shell/component.h"

namespace velk::shell {

// The request header naming the argument that a body carries as raw text: the body is then the
// JSON object of the other arguments, a line break, and that argument's text as it is, so that a
// whole file's text is neither escaped by the page nor read character by character here.
inline constexpr std::string_view kTextArgumentHeader = "Velk-Text-Argument";

// The body of a command request: empty means no arguments ({}), else it must be JSON, or with
// `text_argument` the form above. A name that is empty or not valid UTF-8 names no command.
Result<commands::CommandPayload> parse_call_body(std::string_view name, std::string_view body,
                                                 std::string_view text_argument = {});

// A request's body as the transport received it, with the argument it carries as raw text, if any.
struct CallBody {
  std::string text;
  std::string text_argument;
};

// What a transport sends back for a finished call: 200 with the JSON value (a text answer as it
// is, for a caller that takes it raw), or 400 with the error as a JSON string. Text that is not
// valid UTF-8 is written with U+FFFD. An answer that cannot be written (not enough memory for
// it) becomes an error answer.
struct CallResponse {
  int status = 200;
  std::string body;
  bool deflated = false;  // the body is deflated (answer_deflate.h)
  bool raw_text = false;  // the body is a text answer as it is, not JSON
};
// The request header by which a caller takes a text answer raw (its value "raw"): a whole file's
// text is then neither escaped here nor parsed by the page. Errors and other answers stay JSON.
inline constexpr std::string_view kAcceptTextHeader = "Velk-Accept-Text";
inline constexpr std::string_view kRawText = "raw";
CallResponse call_response(Result<Answer> answer, bool raw_text = false);

}  // namespace velk::shell
