#pragma once
// Converts a project between its binary data and its YAML mirror, then stamps the sync
// record after a success.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace velk::commands {

// `project` is the resolved folder; it is made canonical before anything else.
// `action` is "unpack" or "pack"; `database` limits a pack and is ignored by an unpack.
Result<std::string> run_rvpacker(std::string_view action, const std::filesystem::path& project,
                                 const std::optional<std::string>& database);

}  // namespace velk::commands
