/*
 * Takes one command request from head to answer: the head is checked, then the size of the body
 * received, and only then does the router get the call. The router's CallResponse comes back
 * through the callback and gains its content type here, while refusals are plain text.
 */
#include "lib/shell/command_channel.h"

#include "lib/shell/answer_deflate.h"
#include "lib/shell/invoke_key.h"
#include "lib/shell/page_request.h"

namespace velk::shell {
namespace {

CommandResponse text_response(int status, std::string body) { return {status, "text/plain", std::move(body)}; }

CommandResponse json_response(CallResponse response) {
  std::string_view type = response.deflated ? kDeflatedContentType : "application/json";
  if (response.raw_text) type = response.deflated ? kDeflatedTextType : kRawTextType;
  return {response.status, std::string(type), std::move(response.body)};
}

}  // namespace

std::optional<std::string> decode_command_name(std::string_view encoded) { return percent_decode_strict(encoded); }

std::optional<CommandResponse> CommandChannel::refusal(const CommandRequestHead& head) const {
  if (head.method != "POST") return text_response(405, "command requests must be POST");
  // Only this run's page knows the key; a page of another origin is refused the same way.
  const bool admitted =
      head.from_own_page && (head.origin.empty() || head.origin == origin_) && invoke_key_matches(key_, head.key);
  if (!admitted) return text_response(403, "invalid invoke key");
  // A body of exactly kMaxCommandBody bytes passes. A head that tells no length passes too, so
  // serve measures the body again.
  if (head.body_length && *head.body_length > kMaxCommandBody) {
    return text_response(413, "command request too large");
  }
  return std::nullopt;
}

void CommandChannel::serve(const CommandRequestHead& head, std::string body,
                           std::function<void(CommandResponse)> respond) {
  if (auto refused = refusal(head)) return respond(std::move(*refused));
  if (body.size() > kMaxCommandBody) return respond(text_response(413, "command request too large"));
  // A name that cannot be decoded, such as "ec%zzho", becomes the empty name. parse_call_body
  // refuses that with its own error, so the caller still gets a 400 answer.
  std::string name = decode_command_name(head.encoded_name).value_or("");
  const AnswerForm form{deflate_asked(head.accept_encoding), head.accept_text == kRawText};
  router_.serve(std::move(name), {std::move(body), std::string(head.text_argument)}, window_label_, PageContext::Local,
                form,
                [respond = std::move(respond)](CallResponse response) { respond(json_response(std::move(response))); });
}

}  // namespace velk::shell
