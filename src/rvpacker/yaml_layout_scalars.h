#pragma once
// The scalars and characters of the writer's layout as libyaml reads them, for the quick reader
// (yaml_layout_json.h): each check answers no for whatever it is not sure libyaml reads the same.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velk::yaml::layout {

// Valid UTF-8 of characters libyaml reads as themselves: no control but the line break, none of
// the characters it refuses or takes as breaks or byte order marks (yaml_swaps.h).
bool has_plain_characters(std::string_view text);

// A quoted scalar opening at s[0] (a quote) and closing on this line: its text into `text`, and
// how many bytes it takes; none for one that goes on, or holds an escape libyaml may read otherwise.
std::optional<size_t> read_quoted(std::string_view s, std::string& text);

// Whether all of `s` is one plain scalar that libyaml reads as this text, in a block collection.
bool is_plain_text(std::string_view s);

// Where a plain key at the start of `s` ends: its ':' (followed by a blank or the line's end).
size_t plain_key_end(std::string_view s);

// Whether `tag` is one the writer writes as it is: "!" and tag characters it never escapes.
bool is_layout_tag(std::string_view tag);

}  // namespace velk::yaml::layout
