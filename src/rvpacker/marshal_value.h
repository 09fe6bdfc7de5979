#pragma once
// The in-memory tree of one Ruby Marshal (4.8) document.
//
// Nodes live in one arena and refer to each other by index, so shared references
// (Marshal object links) are simply two places holding the same NodeId. The reader
// resolves links; the writer never creates them.
// The reader refuses a link back into a value still being read (ReadError::Kind::Cyclic),
// so every tree it returns is acyclic; nil, true, false, each Fixnum value and each
// Symbol are one node each, shared by every place that holds them.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velk::marshal {

using NodeId = uint32_t;

enum class Kind : uint8_t {
  Nil,
  True,
  False,
  Fixnum,       // fixnum
  Bignum,       // negative + bytes (magnitude, little-endian)
  Float,        // bytes: the stored text, exactly as in the file
  String,       // bytes; ivars: encoding markers (E, encoding) when present
  Symbol,       // bytes: the symbol's name
  Regexp,       // bytes: source; regexp_options; ivars as for String
  Array,        // items
  Hash,         // items: key, value, key, value ...; hash_default when the Hash has one
  Struct,       // class_name; ivars: members
  Object,       // class_name; ivars: "@name" -> value, in stored order
  UserDefined,  // 'u': class_name; bytes: the class's own dump; ivars when the dump carried any
  UserMarshal,  // 'U': class_name; items[0]: the dumped value
  UserClass,    // 'C': class_name; items[0]: the wrapped value
  Extended,     // 'e': class_name (module); items[0]: the extended value
  Data,         // 'd': class_name; items[0]: the dumped value
  Class,        // bytes: the name
  Module,       // bytes: the name ('m' and the old 'M')
};

struct Node {
  Kind kind = Kind::Nil;
  int32_t fixnum = 0;
  bool negative = false;
  uint8_t regexp_options = 0;
  std::string bytes;
  std::string class_name;
  std::vector<NodeId> items;
  std::vector<std::pair<std::string, NodeId>> ivars;
  std::optional<NodeId> hash_default;
};

struct Tree {
  std::vector<Node> nodes;
  NodeId root = 0;

  Node& operator[](NodeId id) { return nodes[id]; }
  const Node& operator[](NodeId id) const { return nodes[id]; }

  NodeId add(Node node) {
    nodes.push_back(std::move(node));
    return static_cast<NodeId>(nodes.size() - 1);
  }
};

}  // namespace velk::marshal
