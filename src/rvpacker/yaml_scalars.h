#pragma once
// Scalar texts as values: plain ones resolved as the YAML 1.2 core schema does,
// explicitly tagged ones by their standard tag.
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "rvpacker/yaml_value.h"

namespace velk::yaml {

// Null, a boolean, a decimal/0o/0x integer, a float (with .inf/-.inf/.nan), else the text.
Value resolve_plain(std::string&& text);

// The same, nothing when the text stays a string (so that a reader that has no use for the
// string need not make one).
std::optional<Value> resolve_plain_other(std::string_view text);

// The value of a scalar tagged `tag:yaml.org,2002:<name>`; a text its tag does not
// admit is an error (without its place, which the caller knows).
Result<Value> standard_scalar(std::string_view name, std::string&& text);

}  // namespace velk::yaml
