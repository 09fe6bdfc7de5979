/*
 * Finds and replaces file-name extensions at the last dot; with_extension asks extension_of first,
 * so both agree on which names have none.
 */
#include "lib/commands/text_rules.h"

namespace velk::commands {

std::optional<std::string_view> extension_of(std::string_view name) {
  if (name == "." || name == "..") return std::nullopt;
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return name.substr(dot + 1);
}

std::string with_extension(std::string_view name, std::string_view extension) {
  std::string result(name);
  // An extension was found, so rfind cannot give npos here; "a.tar.gz" is cut to "a.tar".
  if (extension_of(name)) result.resize(name.rfind('.'));
  result += '.';
  result += extension;
  return result;
}

}  // namespace velk::commands
