#pragma once
// File-name extension rules shared by the commands.
#include <optional>
#include <string>
#include <string_view>

namespace velk::commands {

// The text after the last dot of a file name; none for a name without a dot, for a name
// whose only dot is its first character, and for "." and "..". A trailing dot gives "".
std::optional<std::string_view> extension_of(std::string_view name);

// The name with its extension replaced by `extension`, or ".<extension>" appended when
// the name has none.
std::string with_extension(std::string_view name, std::string_view extension);

}  // namespace velk::commands
