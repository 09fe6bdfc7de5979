#pragma once
// The value mapping from a (normalised) YAML mirror back to a Marshal tree.
#include "base/result.h"
#include "rvpacker/marshal_value.h"
#include "rvpacker/yaml_value.h"

namespace velk::rvpacker {

// Builds the node for `value` (children first) inside `tree` and answers its id.
// Fails only on a `!binary` or user-dump scalar whose Base64 text is damaged, or on
// nesting deeper than any data file has.
Result<marshal::NodeId> yaml_to_marshal(const yaml::Value& value, marshal::Tree& tree);

}  // namespace velk::rvpacker
