#pragma once
// Writes a Value as one YAML document in block style, readable by libyaml, by
// Ruby's YAML and by the page's YAML library, each giving back the same value.
//
// Layout: the document starts with "---"; 2-space indentation; sequences inside
// mappings are indented; tags stand in front of their node ("key: !ruby/object:X"
// then the mapping below); empty collections are "[]" and "{}"; non-scalar or
// very long keys use the "? " form. A string that could read back as anything
// else is double-quoted with escapes, and a multi-line string is written
// double-quoted on one line, so every byte of it survives.
#include <string>

#include "base/result.h"
#include "rvpacker/yaml_value.h"

namespace velk::yaml {

// Fails (never writes) on a string that is not valid UTF-8, an empty tag, a tag
// directly around another tag, or nesting deeper than the reader accepts.
Result<std::string> write_document(const Value& value);

}  // namespace velk::yaml
