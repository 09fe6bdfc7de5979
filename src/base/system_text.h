#pragma once
// Texts shown to the user for paths and operating-system failures.
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/utf8.h"

namespace velk {

// A path as shown inside an error text: its bytes as lossy UTF-8.
std::string display_path(const std::filesystem::path& path);

// "<strerror text> (os error <n>)".
std::string system_error_text(int errnum);
std::string system_error_text(const std::error_code& ec);

// Why an exception was thrown, as the user is told: "not enough memory" for a failed
// allocation, else the exception's own text.
std::string exception_text(const std::exception& e);
std::string exception_text(const std::exception_ptr& thrown);

}  // namespace velk
