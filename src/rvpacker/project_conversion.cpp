#include "rvpacker/project_conversion.h"

// Placeholder until the conversion drivers land: never report success.
namespace velk::rvpacker {

Result<std::string> unpack_project(const std::filesystem::path&) {
  return fail("Conversion is not available in this build");
}

Result<std::string> pack_project(const std::filesystem::path&, const std::optional<std::string>&) {
  return fail("Conversion is not available in this build");
}

}  // namespace velk::rvpacker
