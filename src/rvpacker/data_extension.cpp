/*
 * Three tests run in turn, each only when the one before found nothing: marker files, the System
 * and Scripts files, then the Data listing. All of them go through kEngines, so its order settles
 * conflicts. The path overload opens the parent of the Data folder as a project and hands it to
 * the other overload.
 */
#include "rvpacker/data_extension.h"

#include <array>

#include "base/system_text.h"

namespace velk::rvpacker {
namespace fs = std::filesystem;

namespace {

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
  // "a.b.rxdata" gives "rxdata"; a name ending in its dot gives an empty text too.
  if (dot == std::string::npos || dot == 0) return {};
  return file_name.substr(dot + 1);
}

std::string detect_data_extension(const confined::ProjectFolder& project) {
  for (const auto& engine : kEngines) {
    if (project.exists(engine.marker)) return engine.extension;
  }
  for (const auto& engine : kEngines) {
    const std::string ext = engine.extension;
    if (project.exists("Data/System." + ext) || project.exists("Data/Scripts." + ext)) return ext;
  }
  auto entries = project.list("Data");
  if (!entries) return "rvdata";
  for (const auto& entry : *entries) {
    const std::string ext = file_extension(entry.name);
    if (!is_valid_utf8(ext)) continue;
    // The first entry with a known extension decides, so mixed files follow the listing order.
    for (const auto& engine : kEngines) {
      if (ext == engine.extension) return ext;
    }
  }
  return "rvdata";
}

std::string detect_data_extension(const fs::path& data_folder) {
  // A bare "Data" lies in the working folder.
  const fs::path parent = data_folder.parent_path();
  auto project = confined::ProjectFolder::open(parent.empty() ? fs::path(".") : parent);
  return project ? detect_data_extension(*project) : "rvdata";
}

}  // namespace velk::rvpacker
