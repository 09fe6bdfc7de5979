#pragma once
// Restores what page-side or hand edits of a map file and of the map tree may have lost
// before packing: class tags, integer event ids in order, a page's graphic.
#include <cstdint>
#include <optional>
#include <string_view>

#include "rvpacker/command_normalisation.h"
#include "rvpacker/yaml_value.h"

namespace velk::rvpacker {

// A map's data set is "Map" followed by digits only (Map001, Map1000); games keep copies
// and backups beside it ("Map001 - Copy", "MapInfosOld") that are other data sets.
bool is_map_stem(std::string_view stem);

void normalize_map(yaml::Value& root, CommandSet commands);
void normalize_map_infos(yaml::Value& root);

// An optional "+" or "-", then ASCII digits only, inside the signed 64-bit range.
std::optional<int64_t> parse_decimal_integer(std::string_view text);

}  // namespace velk::rvpacker
