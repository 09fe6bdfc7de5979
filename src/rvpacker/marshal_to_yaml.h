#pragma once
// The value mapping from a Marshal tree to the YAML mirror of a data file.
#include <string_view>

#include "base/result.h"
#include "rvpacker/marshal_value.h"
#include "rvpacker/yaml_value.h"

namespace velk::rvpacker {

// Tags of the values YAML has no plain form for.
inline constexpr std::string_view kObjectTagPrefix = "!ruby/object:";
inline constexpr std::string_view kSymbolTag = "!ruby/symbol";
inline constexpr std::string_view kBinaryTag = "!binary";
// A user-defined dump of a class we do not decode: the class in the tag, the dump's
// bytes as Base64 in the scalar, so the engine gets the very same dump back.
inline constexpr std::string_view kUserDumpTagPrefix = "!ruby/dump:";

// Far beyond the nesting of engine data; also stops a tree that loops back on itself.
// Both directions of the value mapping use it.
inline constexpr int kMaxValueDepth = 2048;

// Converts `node` and everything below it. Fails only on damaged data: a Table dump whose
// sizes claim far more values than it holds, or nesting deeper than any data file has.
Result<yaml::Value> marshal_to_yaml(const marshal::Tree& tree, marshal::NodeId node);

}  // namespace velk::rvpacker
