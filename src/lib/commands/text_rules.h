#pragma once
// Small text rules shared by the commands: Unicode blank trimming, file-name extensions,
// Base64.
#include <optional>
#include <string>
#include <string_view>

namespace velk::commands {

// Removes Unicode white space (the White_Space property) from both ends of UTF-8 text.
std::string_view trim_unicode_whitespace(std::string_view text);

// The text after the last dot of a file name; none for a name without a dot, for a name
// whose only dot is its first character, and for "." and "..". A trailing dot gives "".
std::optional<std::string_view> extension_of(std::string_view name);

// The name with its extension replaced by `extension`, or ".<extension>" appended when
// the name has none.
std::string with_extension(std::string_view name, std::string_view extension);

// Standard Base64 (RFC 4648) with "=" padding and no line breaks.
std::string base64_encode(std::string_view bytes);

}  // namespace velk::commands
