/*
 * Splits calls by name: one that starts with "plugin:" is checked against the access rules and run
 * by a component on the calling thread, and the others go to the workers that run the program's
 * handler. serve wraps dispatch with parsing and encoding, except for the program's commands,
 * where the workers do both off the main thread.
 */
#include "lib/shell/command_router.h"

namespace velk::shell {

namespace {

constexpr std::string_view kComponentPrefix = "plugin:";

}  // namespace

// Members are built in the order of their declaration, so has_handler_ and post_ read `handler`
// and `post` before workers_ moves them away.
CommandRouter::CommandRouter(const AppConfig& config, std::vector<std::unique_ptr<Component>> components,
                             CommandHandler handler, Desktop& desktop, PostToMain post)
    : config_(config),
      components_(std::move(components)),
      desktop_(desktop),
      has_handler_(static_cast<bool>(handler.run)),
      post_(post),
      workers_(std::move(handler), desktop, std::move(post)) {
  for (auto& core : make_core_components()) components_.push_back(std::move(core));
}

Component* CommandRouter::find_component(std::string_view name) const {
  for (const auto& component : components_) {
    if (component->name() == name) return component.get();
  }
  return nullptr;
}

void CommandRouter::dispatch(std::string_view name, commands::CommandPayload payload, std::string_view window_label,
                             PageContext context, Reply reply) {
  if (name.starts_with(kComponentPrefix)) {
    return dispatch_to_component(name, payload, window_label, context, std::move(reply));
  }
  if (!has_handler_) {
    // Posted, not called at once, so this reply comes later like a worker's. The name is copied
    // because the caller's view may be gone by then.
    return post_(
        [reply = std::move(reply), name = std::string(name)] { reply(fail("Command " + name + " not found")); });
  }
  workers_.call(std::string(name), std::move(payload), std::move(reply));
}

void CommandRouter::serve(std::string name, CallBody body, std::string_view window_label, PageContext context,
                          AnswerForm form, std::function<void(CallResponse)> respond) {
  if (has_handler_ && !name.starts_with(kComponentPrefix)) {
    return workers_.serve(std::move(name), std::move(body), form, std::move(respond));
  }
  Result<commands::CommandPayload> payload = parse_call_body(name, body.text, body.text_argument);
  if (!payload) return respond(encoded(call_response(fail(payload.take_error())), form));
  dispatch(name, std::move(*payload), window_label, context,
           [form, respond = std::move(respond)](Result<Answer> answer) {
             respond(encoded(call_response(std::move(answer), form.raw_text), form));
           });
}

void CommandRouter::dispatch_to_component(std::string_view name, const commands::CommandPayload& payload,
                                          std::string_view window_label, PageContext context, Reply reply) {
  // Admission comes before the lookup, so an unknown component without a rule is refused by the
  // rules, not reported as missing.
  Status<> admitted = admit_component_call(config_.access, name, window_label, context);
  if (!admitted) return reply(fail(admitted.error()));

  std::string_view rest = name.substr(kComponentPrefix.size());
  const size_t bar = rest.find('|');
  std::string_view component_name = rest.substr(0, bar);
  // "plugin:dialog|open" gives "dialog" and "open"; without a bar the whole rest is the component
  // and the command is empty.
  std::string_view command = bar == std::string_view::npos ? std::string_view{} : rest.substr(bar + 1);
  Component* component = find_component(component_name);
  if (!component) return reply(fail("plugin " + std::string(component_name) + " not found"));

  const nlohmann::json* args = std::get_if<nlohmann::json>(&payload);
  if (!args || !args->is_object()) {
    return reply(fail("invalid args for command `" + std::string(command) + "`: expected a JSON object"));
  }
  // `args` points into the payload that dispatch holds, which is gone once dispatch returns, even
  // if the reply comes later.
  component->call(command, *args, CallContext{config_, desktop_}, std::move(reply));
}

std::vector<std::string_view> CommandRouter::page_scripts() const {
  std::vector<std::string_view> scripts;
  for (const auto& component : components_) {
    if (const std::string_view script = component->page_script(); !script.empty()) scripts.push_back(script);
  }
  return scripts;
}

}  // namespace velk::shell
