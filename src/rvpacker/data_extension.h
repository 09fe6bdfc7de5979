#pragma once
// Which extension the project's binary data files carry: "rxdata", "rvdata" or "rvdata2".
#include <filesystem>
#include <string>

#include "base/confined_files.h"

namespace velk::rvpacker {

// Decides from the project markers, then the System/Scripts files, then the first data
// file listed in the project's Data folder. Never fails: "rvdata" by default.
std::string detect_data_extension(const confined::ProjectFolder& project);
// The same for the project holding `data_folder` (the project's Data path).
std::string detect_data_extension(const std::filesystem::path& data_folder);

// The text after the last dot of a file name; empty when there is none (a name whose
// only dot is its first character has none).
std::string file_extension(const std::string& file_name);

}  // namespace velk::rvpacker
