#include "lib/commands/conversion_command.h"

#include "base/file_system.h"
#include "base/system_text.h"
#include "lib/commands/sync_record.h"
#include "rvpacker/project_conversion.h"

namespace velk::commands {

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
  // The conversion's answer stands whether or not the stamp could be written.
  (void)write_sync_metadata(*canonical, action);
  return converted;
}

}  // namespace velk::commands
