#include "lib/commands/conversion_command.h"

#include <cstdio>

#include "base/file_system.h"
#include "base/system_text.h"
#include "lib/commands/sync_record.h"
#include "rvpacker/project_conversion.h"

namespace velk::commands {

namespace {

// The conversion's answer stands whether or not the stamp can be written: a failure, even
// one thrown, is only logged.
void stamp_sync_record(const std::filesystem::path& project, std::string_view action) {
  try {
    if (auto written = write_sync_metadata(project, action); !written) {
      std::fprintf(stderr, "velk: %s\n", written.error().c_str());
    }
  } catch (const std::exception& e) {
    // Logged without building a text: memory may be what ran out.
    std::fprintf(stderr, "velk: failed to write the sync record of %s: %s\n", project.c_str(), e.what());
  }
}

}  // namespace

Result<std::string> run_rvpacker(std::string_view action, const std::filesystem::path& project,
                                 const std::optional<std::string>& database) {
  auto canonical = fsys::canonical(project);
  if (!canonical) {
    return fail("Invalid project path: " + display_path(project) + ": " + system_error_text(canonical.error()));
  }
  Result<std::string> converted = fail("");
  if (action == "unpack") {
    converted = rvpacker::unpack_project(*canonical);
  } else if (action == "pack") {
    converted = rvpacker::pack_project(*canonical, database);
  } else {
    return fail("Unknown action: " + std::string(action));
  }
  // A failed conversion leaves the record as it was.
  if (!converted) return converted;
  stamp_sync_record(*canonical, action);
  return converted;
}

}  // namespace velk::commands
