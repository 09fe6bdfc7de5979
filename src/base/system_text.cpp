#include "base/system_text.h"

#include <cstring>

namespace velk {

std::string display_path(const std::filesystem::path& path) { return lossy_utf8(path.native()); }

std::string system_error_text(int errnum) {
  return std::string(std::strerror(errnum)) + " (os error " + std::to_string(errnum) + ")";
}

std::string system_error_text(const std::error_code& ec) {
  if (ec.category() == std::system_category() || ec.category() == std::generic_category()) {
    return system_error_text(ec.value());
  }
  return ec.message();
}

}  // namespace velk
