#pragma once
// A YAML value written as JSON for the page's project-wide readers, which take these values in
// place of the files' texts. Everything the page's own reading of the text gives is there, and
// the tags besides:
//
//   null, booleans, strings, sequences  as JSON has them
//   numbers        integers in full; floats in their shortest digits, the infinities as 1e999
//                  and -1e999 (which JSON.parse reads as them), NaN as a tagged ".nan" (below)
//   mappings       objects, each key named as the page names it: a string as it is, a number
//                  as JavaScript writes it, null as "", a boolean as "true" or "false"
//   tagged values  an object whose first key "!" holds the tag; a tagged mapping's entries
//                  follow it, anything else stands under the key "!inner"
//
// A key of the file that begins with "!" is written with one more "!" in front, so that "!" and
// "!inner" never name one. A mapping key that is a collection has no name there: such a value is
// refused.
//
// With the tags left out, the JSON is the plain values the page's readers make of the tagged form
// (hostValues.ts): a tagged value stands as its untagged value, and keys are written as they are.
// Only a value JSON.parse reads back unchanged is written that way: a NaN (or a "!!float"-tagged
// ".nan"), an infinity or -0 makes the writing fail, and the caller writes the tagged form.
#include <string>
#include <string_view>

#include "base/result.h"
#include "rvpacker/yaml_value.h"

namespace velk::yaml {

inline constexpr char kTagKey[] = "!";
inline constexpr char kInnerKey[] = "!inner";

enum class JsonTags { kKept, kLeftOut };

// Appends `value` as JSON; on failure `out` holds part of it.
Status<> append_value_json(std::string& out, const yaml::Value& value, JsonTags tags = JsonTags::kKept);

// The name of a mapping key (a scalar, tagged or not); fails for a collection.
Result<std::string> key_name(const Value& key, JsonTags tags = JsonTags::kKept);
// The name of a key that is this text.
std::string text_key_name(std::string_view text, JsonTags tags = JsonTags::kKept);

// A tagged scalar whose plain value the page's readers make NaN.
bool is_tagged_nan(std::string_view tag, std::string_view inner);

// A tagged value's JSON up to its entries (each written with a comma before it) or its inner
// value (after `append_inner_key`); the caller closes it with '}'.
void open_tagged_json(std::string& out, std::string_view tag);
void append_inner_key(std::string& out);

// How JavaScript writes the number as text (String(n)).
std::string javascript_number_text(double number);

}  // namespace velk::yaml
