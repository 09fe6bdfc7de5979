#pragma once
// Reads one Ruby Marshal (4.8) document into a Tree.
//
// Links are resolved to shared NodeIds; cycles, deep nesting and data that would
// expand without bound are refused, so consumers may walk the tree recursively.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"
#include "rvpacker/marshal_value.h"

namespace velk::marshal {

struct ReadError {
  enum class Kind {
    UnexpectedEof,      // the data ends early; offset of the read that failed
    InvalidHeader,      // the first two bytes are not 04 08
    InvalidTag,         // tag: the type byte; offset: where it stands
    SymbolTableFull,    // more distinct symbols than kMaxSymbols
    UnknownSymbolLink,  // index: a symbol not yet read
    UnknownObjectLink,  // index: an object not yet read
    LengthOverflow,     // a negative length, or a document too large to index
    Unsupported,        // description says what
    TooDeep,            // nesting (links expanded) beyond kMaxDepth; offset
    Cyclic,             // index: an object linked from inside itself; offset
  };

  Kind kind = Kind::UnexpectedEof;
  uint64_t offset = 0;
  uint8_t tag = 0;
  int64_t index = 0;
  std::string description = {};

  // "UnexpectedEof { offset: 12 }", "InvalidTag { tag: 0x5a, offset: 3 }",
  // "Unsupported(\"...\")", ...
  std::string describe() const;
};

// Deepest nesting of values accepted (the tree's height), counting every place a link
// is expanded.
inline constexpr int kMaxDepth = 512;
// Most distinct symbols one document may define.
inline constexpr size_t kMaxSymbols = 1 << 18;

// Bytes of names, strings and nodes (one per node) that the tree may hold once every
// shared value is expanded at each place: generous for real data, which stays near
// 4 bytes per input byte, and a stop for link and symbol-link bombs.
uint64_t expansion_budget(size_t input_size);

Result<Tree, ReadError> read(std::string_view bytes);

}  // namespace velk::marshal
