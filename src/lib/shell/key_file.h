#pragma once
// Hands the test host's invoke key to the test that started it, readable by the owner only.
#include <filesystem>
#include <string_view>

#include "base/result.h"

namespace velk::shell {

// Creates or truncates the file with mode 0600; refuses to follow a symbolic link.
Status<> write_key_file(const std::filesystem::path& path, std::string_view key);

}  // namespace velk::shell
