#pragma once
// The batch read's quick way from a YAML text to its value as JSON (yaml_json.h): straight from
// the text, with no tokenizer and no tree between, for texts in the layout the writer gives them
// (block mappings and sequences, the root "---" line, tags as it writes them, one-line plain and
// quoted scalars, empty flow collections), which the page's YAML library keeps when it saves.
// Anything else (anchors and aliases, comments, other flow collections, block or multi-line
// scalars, indentation of another layout, duplicate keys, very deep nesting, characters libyaml
// refuses or reads otherwise) is declined and left to the full reader, whose value and faults
// stay the only ones: a text this reader takes gets the JSON the full reader's value gets.
#include <span>
#include <string>
#include <string_view>

#include "rvpacker/yaml_json.h"

namespace velk::yaml {

// Appends the JSON of `parse_document(text, leave_out_root_keys)`'s value, as `append_value_json`
// writes it with `tags`, and answers true; or declines the text: false, with `out` as it was. A
// left-out entry is taken only as a Table in the writer's layout (yaml_left_out.h).
bool append_layout_json(std::string& out, std::string_view text, std::span<const std::string> leave_out_root_keys,
                        JsonTags tags = JsonTags::kKept);

}  // namespace velk::yaml
