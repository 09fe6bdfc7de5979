#pragma once
// Names compared without regard to letter case, for game folders made on systems whose
// file names ignore it.
#include <string>
#include <string_view>

namespace velk {

// The name with its capital letters made small: ASCII, Latin-1, Greek, Cyrillic and the
// full-width Latin letters. Bytes that are not valid UTF-8 stay as they are.
std::string fold_letter_case(std::string_view name);

bool same_ignoring_case(std::string_view a, std::string_view b);

}  // namespace velk
