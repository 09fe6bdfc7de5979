#pragma once
// The program's built-in configuration: fixed when the program is built, assembled once per run.
#include "lib/shell/app_config.h"

namespace velk::app {

// Parses "major.minor.patch" (no pre-release or build part).
Result<shell::SemanticVersion> parse_version(std::string_view text);

// Fails only when a fixed text does not parse.
Result<shell::AppConfig> build_configuration(shell::AssetTable assets, shell::AssetTable page_scripts = {});

}  // namespace velk::app
