#include "lib/shell/command_router.h"

#include "base/system_text.h"

namespace velk::shell {

Result<commands::CommandPayload> parse_call_body(std::string_view name, std::string_view body) {
  if (name.empty() || !is_valid_utf8(name)) return fail("Command name is not valid");
  if (body.empty()) return commands::CommandPayload{nlohmann::json::object()};
  nlohmann::json parsed = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) {
    return fail("invalid arguments for command " + std::string(name) + ": the request body is not JSON");
  }
  return commands::CommandPayload{std::move(parsed)};
}

CallResponse call_response(const Result<Answer>& answer) {
  constexpr auto kReplace = nlohmann::json::error_handler_t::replace;
  if (answer) return {200, answer->dump(-1, ' ', false, kReplace)};
  return {400, nlohmann::json(answer.error()).dump(-1, ' ', false, kReplace)};
}

CommandRouter::CommandRouter(const AppConfig& config, std::vector<std::unique_ptr<Component>> components,
                             CommandHandler handler, Desktop& desktop)
    : config_(config), components_(std::move(components)), handler_(std::move(handler)), desktop_(desktop) {
  for (auto& core : make_core_components()) components_.push_back(std::move(core));
}

Component* CommandRouter::find_component(std::string_view name) const {
  for (const auto& component : components_) {
    if (component->name() == name) return component.get();
  }
  return nullptr;
}

void CommandRouter::dispatch(std::string_view name, const commands::CommandPayload& payload,
                             std::string_view window_label, PageContext context, Reply reply) {
  constexpr std::string_view kPrefix = "plugin:";
  if (!name.starts_with(kPrefix)) {
    if (!handler_) return reply(fail("Command " + std::string(name) + " not found"));
    return reply(handler_(name, payload, desktop_));
  }

  Status<> admitted = admit_component_call(config_.access, name, window_label, context);
  if (!admitted) return reply(fail(admitted.error()));

  std::string_view rest = name.substr(kPrefix.size());
  const size_t bar = rest.find('|');
  std::string_view component_name = rest.substr(0, bar);
  std::string_view command = bar == std::string_view::npos ? std::string_view{} : rest.substr(bar + 1);
  Component* component = find_component(component_name);
  if (!component) return reply(fail("plugin " + std::string(component_name) + " not found"));

  const nlohmann::json* args = std::get_if<nlohmann::json>(&payload);
  if (!args || !args->is_object()) {
    return reply(fail("invalid args for command `" + std::string(command) + "`: expected a JSON object"));
  }
  component->call(command, *args, CallContext{config_, desktop_}, std::move(reply));
}

std::vector<std::string> CommandRouter::page_scripts() const {
  std::vector<std::string> scripts;
  for (const auto& component : components_) {
    std::string script = component->page_script();
    if (!script.empty()) scripts.push_back(std::move(script));
  }
  return scripts;
}

}  // namespace velk::shell
