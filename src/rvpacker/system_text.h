#pragma once
// Texts shown to the user for paths and operating-system failures.
#include <filesystem>
#include <string>
#include <string_view>

namespace velk {

// Decodes bytes as UTF-8; every maximal invalid sequence becomes one U+FFFD.
std::string lossy_utf8(std::string_view bytes);

// Strict UTF-8 check.
bool is_valid_utf8(std::string_view bytes);

// A path as shown inside an error text: its bytes as lossy UTF-8.
std::string display_path(const std::filesystem::path& path);

// "<strerror text> (os error <n>)".
std::string system_error_text(int errnum);
std::string system_error_text(const std::error_code& ec);

}  // namespace velk
