#pragma once
// Unicode White_Space in UTF-8 text, for trimming titles and splitting Table rows.
#include <cstddef>
#include <string_view>

namespace velk {

// Byte length of the White_Space character starting at text[at], or 0 when there is none.
size_t white_space_length(std::string_view text, size_t at);

// `text` without its leading and trailing White_Space.
std::string_view trim_white_space(std::string_view text);

}  // namespace velk
