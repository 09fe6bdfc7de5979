#pragma once
// The engine's self-dumping value types: Table (a grid of 16-bit values), Color and Tone
// (four 64-bit float channels), between their dump bytes and their YAML mappings.
#include <string>
#include <string_view>

#include "base/result.h"
#include "rvpacker/yaml_value.h"

namespace velk::rvpacker {

inline constexpr std::string_view kTableTag = "!ruby/object:Table";
inline constexpr std::string_view kColorTag = "!ruby/object:Color";
inline constexpr std::string_view kToneTag = "!ruby/object:Tone";

// Dump bytes -> tagged mapping. Short dumps give the empty forms; a Table whose sizes
// claim far more values than it stores is refused. A converter of many values hands in its
// one copy of the tag.
Result<yaml::Value> table_to_yaml(std::string_view dump, yaml::Tag tag = kTableTag);
yaml::Value color_to_yaml(std::string_view dump, yaml::Tag tag = kColorTag);
yaml::Value tone_to_yaml(std::string_view dump, yaml::Tag tag = kToneTag);

// Inner mapping (without its tag) -> dump bytes. A Table whose sizes are no whole numbers,
// exceed what its header can count, or disagree with the number of values it holds is
// refused: the game could not load it.
Result<std::string> table_from_yaml(const yaml::Mapping& mapping);
std::string color_from_yaml(const yaml::Mapping& mapping);
std::string tone_from_yaml(const yaml::Mapping& mapping);

// One number of a colour-like mapping: the long key, else the short key, else the
// default. A value that is present but no number counts as absent.
double yaml_number_field(const yaml::Mapping& mapping, std::string_view long_key, std::string_view short_key,
                         double fallback);

}  // namespace velk::rvpacker
