#pragma once
// Reads one YAML document into a Value, straight from libyaml's parser events.
//
// Scalars: quoted and block scalars are strings; plain scalars resolve as the
// YAML 1.2 core schema does (null, booleans, decimal/0o/0x integers, floats with
// .inf/-.inf/.nan, else a string). An integer too large for 64 bits becomes the
// nearest float, as the page's YAML library reads it too.
//
// Tags: the standard str/int/float/bool/null tags are resolved into plain values,
// seq/map tags are dropped; the standard binary tag gives the same value as the
// local tag `!binary` (a Tagged "!binary" around the Base64 text as written).
// Every other tag is kept as written on a Tagged value (standard ones in their
// short "!!name" form); the content of a tagged scalar is always its text.
//
// Characters that YAML 1.2 reads as ordinary but libyaml refuses or takes as
// breaks (DEL, C1 controls, U+2028, U+2029, U+FEFF inside the text, U+FFFE,
// U+FFFF), which the page's YAML library writes raw, are read as content.
//
// Anchors and aliases are expanded into copies; the copies are bounded in total
// size, and nesting is bounded in depth, so hostile input cannot exhaust memory
// or the stack. Duplicate mapping keys are refused.
#include <span>
#include <string>
#include <string_view>

#include "base/result.h"
#include "rvpacker/yaml_value.h"

namespace velk::yaml {

// Deepest collection nesting accepted (engine data nests a few tens of levels).
inline constexpr int kMaxDepth = 256;

// Parses exactly one document. Empty input (no document) and more than one
// document are errors; a document of only "---" is null. Error texts carry the
// line and column (1-based) of the fault.
Result<Value> parse_document(std::string_view text);

// A document's value, and whether an alias stands in it (as a copy of its anchor's value).
struct DocumentValue {
  Value value;
  bool aliased = false;
};

// The same, leaving out the entries of a root mapping (tagged or not) whose keys
// are these texts: their values are read past without being built. Their text
// must still be well-formed YAML; an anchor inside one is read in full.
Result<DocumentValue> parse_document(std::string_view text, std::span<const std::string> leave_out_root_keys);

}  // namespace velk::yaml
