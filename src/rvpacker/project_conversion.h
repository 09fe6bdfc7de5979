#pragma once
// Project-level conversion drivers: Data/*.<ext> <-> YAML/*.yaml and Scripts/.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "base/result.h"

namespace velk::rvpacker {

// Unpacks every data file of the project's Data folder into YAML/ and Scripts/.
// Answers the success text shown to the user, or the first error text.
Result<std::string> unpack_project(const std::filesystem::path& project_folder);
// The same with the most the unpack may write in all given; none: the budget of the
// project's disk (output_budget.h).
Result<std::string> unpack_project(const std::filesystem::path& project_folder, std::optional<uint64_t> most_written);

// Packs YAML/ and Scripts/ back into Data/. `database`: none, empty, blank or "all"
// packs everything; "Scripts" the scripts alone; any other text that one YAML stem.
Result<std::string> pack_project(const std::filesystem::path& project_folder,
                                 const std::optional<std::string>& database);

}  // namespace velk::rvpacker
