#pragma once
// A built-in component: a named set of commands the page calls as "plugin:<name>|<command>",
// plus an optional script placed in the page before the page's own (named in page_scripts.h).
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "base/result.h"
#include "lib/shell/app_config.h"
#include "lib/shell/desktop.h"

namespace velk::shell {

// A command's answer; records keep their fields in the order they were written.
using Answer = nlohmann::ordered_json;
// Called exactly once per command call, on the main thread.
using Reply = std::function<void(Result<Answer>)>;

struct CallContext {
  const AppConfig& config;
  Desktop& desktop;
};

class Component {
 public:
  virtual ~Component() = default;
  virtual std::string_view name() const = 0;
  virtual std::string_view page_script() const { return {}; }
  // `args` is a JSON object. A command the component does not have answers
  // "Command <command> not found".
  virtual void call(std::string_view command, const nlohmann::json& args, const CallContext& context, Reply reply) = 0;
};

std::unique_ptr<Component> make_dialog_component();
std::unique_ptr<Component> make_opener_component();
// The core sets: the application's identity queries; every other granted core command answers
// "Command <command> not found".
std::vector<std::unique_ptr<Component>> make_core_components();

}  // namespace velk::shell
