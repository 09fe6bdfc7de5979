#pragma once
// One data file of Data/ to the YAML text of its mirror.
#include <filesystem>
#include <string>

#include "base/confined_files.h"
#include "base/result.h"

namespace velk::rvpacker {

// Reads, parses and converts the file at `relative` in the project; errors are the full
// texts shown to the user ("Failed to read/parse <path>: ...", "Failed to serialize <stem>
// to YAML: ...", or the refusal of a path that leads out of the project).
Result<std::string> data_file_to_yaml(const confined::ProjectFolder& project, std::string_view relative,
                                      const std::string& stem);

}  // namespace velk::rvpacker
