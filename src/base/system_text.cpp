/*
 * Turns paths, error codes and exceptions into message text; path bytes and `what()` texts go
 * through `lossy_utf8`.
 */
#include "base/system_text.h"

#include <cstring>
#include <new>

namespace velk {

std::string display_path(const std::filesystem::path& path) { return lossy_utf8(path.native()); }

std::string system_error_text(int errnum) {
  return std::string(std::strerror(errnum)) + " (os error " + std::to_string(errnum) + ")";
}

std::string system_error_text(const std::error_code& ec) {
  // Values of these two categories are errno numbers here; another category's number would pick an
  // unrelated strerror text.
  if (ec.category() == std::system_category() || ec.category() == std::generic_category()) {
    return system_error_text(ec.value());
  }
  return ec.message();
}

std::string exception_text(const std::exception& e) {
  if (dynamic_cast<const std::bad_alloc*>(&e)) return "not enough memory";
  return lossy_utf8(e.what());
}

std::string exception_text(const std::exception_ptr& thrown) {
  // Rethrowing gives access to the exception's type; `thrown` must not be null.
  try {
    std::rethrow_exception(thrown);
  } catch (const std::exception& e) {
    return exception_text(e);
  } catch (...) {
    return "an unknown failure";
  }
}

}  // namespace velk
