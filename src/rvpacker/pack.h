#pragma once
// One YAML mirror file to the bytes of its data file, through the normaliser its
// stem selects.
#include <filesystem>
#include <string>
#include <string_view>

#include "base/confined_files.h"
#include "base/result.h"
#include "rvpacker/command_normalisation.h"
#include "rvpacker/yaml_value.h"

namespace velk::rvpacker {

enum class Normaliser { None, Map, MapInfos, CommonEvents };

// "MapInfos", a map's stem (`is_map_stem`), "CommonEvents", else none.
Normaliser normaliser_for(std::string_view stem);
void normalise(yaml::Value& root, Normaliser normaliser, CommandSet commands);

// Reads, parses, normalises and converts the file at `relative` in the project; errors
// are the full texts shown to the user ("Failed to read <path>: ...", "Failed to parse
// <path>: ...", or the refusal of a path that leads out of the project).
Result<std::string> yaml_file_to_data(const confined::ProjectFolder& project, std::string_view relative,
                                      std::string_view name, CommandSet commands);

}  // namespace velk::rvpacker
