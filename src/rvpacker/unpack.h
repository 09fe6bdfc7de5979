#pragma once
// One data file of Data/ to the YAML text of its mirror.
#include <filesystem>
#include <string>

#include "base/result.h"

namespace velk::rvpacker {

// Reads, parses and converts the file; errors are the full texts shown to the user
// ("Failed to read/parse <path>: ...", "Failed to serialize <stem> to YAML: ...").
Result<std::string> data_file_to_yaml(const std::filesystem::path& path, const std::string& stem);

}  // namespace velk::rvpacker
