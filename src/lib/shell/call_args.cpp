/*
 * Reads typed values out of a command's JSON arguments, turning a missing or mistyped one into a
 * failure that names the key and the command. Each reader looks up its key, checks the JSON type
 * and only then converts, so nlohmann's own type exceptions are not raised. The arguments are held
 * by reference and must outlive the reader.
 */
#include "lib/shell/call_args.h"

#include "lib/commands/command_arguments.h"

namespace velk::shell {

Err<std::string> CallArgs::invalid(std::string_view key, std::string_view reason) const {
  return fail(commands::invalid_args_text(key, command_, reason));
}

Err<std::string> CallArgs::wrong_type(std::string_view key, const nlohmann::json& value,
                                      std::string_view expected) const {
  return invalid(key, "invalid type: " + commands::describe_json_value(value) + ", expected " + std::string(expected));
}

Result<std::string> CallArgs::text(std::string_view key) const {
  // On JSON that is not an object, find gives end(), so such arguments read as missing the key.
  auto it = args_.find(key);
  if (it == args_.end()) {
    return invalid(key, "command " + command_ + " missing required key " + std::string(key));
  }
  if (!it->is_string()) return wrong_type(key, *it, "a string");
  return it->get<std::string>();
}

Result<std::optional<std::string>> CallArgs::optional_text(std::string_view key) const {
  auto it = args_.find(key);
  // Null counts as absent here, whereas text() refuses it as a wrong type.
  if (it == args_.end() || it->is_null()) return std::optional<std::string>{};
  if (!it->is_string()) return wrong_type(key, *it, "a string");
  return std::optional<std::string>{it->get<std::string>()};
}

Result<std::optional<bool>> CallArgs::optional_flag(std::string_view key) const {
  auto it = args_.find(key);
  if (it == args_.end() || it->is_null()) return std::optional<bool>{};
  if (!it->is_boolean()) return wrong_type(key, *it, "a boolean");
  return std::optional<bool>{it->get<bool>()};
}

Result<std::vector<std::string>> CallArgs::texts(std::string_view key) const {
  auto it = args_.find(key);
  if (it == args_.end()) {
    return invalid(key, "command " + command_ + " missing required key " + std::string(key));
  }
  if (!it->is_array()) return wrong_type(key, *it, "a sequence");
  std::vector<std::string> out;
  // One item of another type fails the whole list, under the list's key and without its position.
  // An empty array gives an empty list.
  for (const nlohmann::json& item : *it) {
    if (!item.is_string()) return wrong_type(key, item, "a string");
    out.push_back(item.get<std::string>());
  }
  return out;
}

Result<nlohmann::json> CallArgs::optional_object(std::string_view key) const {
  auto it = args_.find(key);
  if (it == args_.end() || it->is_null()) return nlohmann::json::object();
  if (!it->is_object()) return wrong_type(key, *it, "a map");
  return *it;
}

}  // namespace velk::shell
