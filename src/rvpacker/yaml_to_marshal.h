#pragma once
// The value mapping from a (normalised) YAML mirror back to a Marshal tree.
#include "base/result.h"
#include "rvpacker/marshal_value.h"
#include "rvpacker/yaml_value.h"

namespace velk::rvpacker {

// Builds the node for `value` (children first) inside `tree` and answers its id.
// Refuses what the game could not load, naming the line where the value was read: a tag
// on a mapping other than an object tag of a Ruby constant path (A::B), a user-dump tag
// without one, a Table whose sizes do not fit its header or disagree with its values, and
// damaged Base64 text. Also fails on nesting deeper than any data file has.
Result<marshal::NodeId> yaml_to_marshal(const yaml::Value& value, marshal::Tree& tree);

}  // namespace velk::rvpacker
