#pragma once
// The tiles of a map are most of its text and never wanted by a reader that leaves them out, yet
// libyaml's tokenizer costs as much for text read past as for text built. A left-out root entry
// holding a Table in the layout the writer gives one is blanked before libyaml sees it, line for
// line, so that nothing of it is tokenized and the places named in later faults stay where they
// were. Only text whose every line is known to be what the writer makes is blanked: the text
// before it must be plain enough to show that the entry's line is a root key, and the entry's
// lines must read as a Table of whole numbers and rows; anything else is left as it is, for the
// reader to read past in full.
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velk::yaml {

// `text` with those entries' lines after their key's own line blanked; none when nothing was.
std::optional<std::string> blank_left_out_tables(std::string_view text, std::span<const std::string> keys);

// When the root line `line` of `text` opens a left-out Table (`<key>: !ruby/object:Table`) and
// the lines from `next_line` on are one in the writer's layout: where they end (the start of the
// next root key's line, or the text's end).
std::optional<size_t> left_out_table_end(std::string_view text, std::string_view line, size_t next_line,
                                         std::span<const std::string> keys);

}  // namespace velk::yaml
