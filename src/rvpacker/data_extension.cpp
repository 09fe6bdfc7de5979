#include "rvpacker/data_extension.h"

#include <array>
#include <system_error>

#include "base/system_text.h"

namespace velk::rvpacker {
namespace fs = std::filesystem;

namespace {

// Whether the file system can report the path's status (any kind of entry counts).
bool status_readable(const fs::path& path) {
  std::error_code ec;
  (void)fs::status(path, ec);
  return !ec;
}

struct Engine {
  const char* marker;
  const char* extension;
};

// Order matters: VX Ace first, then XP, then VX.
constexpr std::array<Engine, 3> kEngines = {{
    {"Game.rvproj2", "rvdata2"},
    {"Game.rxproj", "rxdata"},
    {"Game.rvproj", "rvdata"},
}};

}  // namespace

std::string file_extension(const std::string& file_name) {
  const auto dot = file_name.rfind('.');
  if (dot == std::string::npos || dot == 0) return {};
  return file_name.substr(dot + 1);
}

std::string detect_data_extension(const fs::path& data_folder) {
  if (data_folder.has_parent_path()) {
    const fs::path project = data_folder.parent_path();
    for (const auto& engine : kEngines) {
      if (status_readable(project / engine.marker)) return engine.extension;
    }
  }
  for (const auto& engine : kEngines) {
    const std::string ext = engine.extension;
    if (status_readable(data_folder / ("System." + ext)) || status_readable(data_folder / ("Scripts." + ext)))
      return ext;
  }
  std::error_code ec;
  fs::directory_iterator it(data_folder, ec);
  if (ec) return "rvdata";
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    const std::string name = it->path().filename().native();
    const std::string ext = file_extension(name);
    if (!is_valid_utf8(ext)) continue;
    for (const auto& engine : kEngines) {
      if (ext == engine.extension) return ext;
    }
  }
  return "rvdata";
}

}  // namespace velk::rvpacker
