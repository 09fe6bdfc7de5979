#include "rvpacker/yaml_to_marshal.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "base/base64_text.h"
#include "base/utf8.h"
#include "rvpacker/float_text.h"
#include "rvpacker/marshal_to_yaml.h"
#include "rvpacker/table_color_tone.h"

namespace velk::rvpacker {
using namespace std::string_view_literals;
namespace {

using marshal::Kind;
using marshal::Node;
using marshal::NodeId;
using yaml::Mapping;
using yaml::Value;

constexpr int64_t kFixnumMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kFixnumMax = std::numeric_limits<int32_t>::max();

bool has_any(const Mapping& m, std::string_view a, std::string_view b) { return m.find(a) || m.find(b); }

enum class Colour { None, Tone, Color };

// Which packed colour type an untagged mapping stands for, by its keys alone.
Colour colour_by_keys(const Mapping& m) {
  if (!has_any(m, "red", "r") || !has_any(m, "green", "g") || !has_any(m, "blue", "b")) return Colour::None;
  if (m.find("gray"sv)) return Colour::Tone;
  if (m.find("alpha"sv)) return Colour::Color;
  if (m.find("a"sv)) return Colour::Tone;
  return Colour::None;
}

// The tag with one "!" put in front of it after removing one: a tag that already
// begins with "!" stays as it is, except the bare "!", which has none to remove.
std::string normalise_tag(std::string_view tag) {
  if (tag.size() > 1 && tag[0] == '!') return std::string(tag);
  return "!" + std::string(tag);
}

// Nodes a value will need, so that the tree is allocated once.
size_t node_count(const Value& value) {
  if (const auto* seq = value.get<yaml::Sequence>()) {
    size_t n = 1;
    for (const Value& item : *seq) n += node_count(item);
    return n;
  }
  if (const auto* m = value.get<Mapping>()) {
    size_t n = 1;
    for (const auto& [key, item] : m->entries()) n += node_count(key) + node_count(item);
    return n;
  }
  if (const auto* t = value.get<yaml::Tagged>()) return t->inner ? node_count(*t->inner) : 1;
  return 1;
}

// A Ruby constant path such as RPG::Event::Page: segments that start with a capital letter
// and go on with letters, digits and underscores. Bytes past ASCII count as letters, since
// Ruby allows such names.
bool is_constant_path(std::string_view name) {
  const auto is_word = [](unsigned char c) {
    return c >= 0x80 || c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  };
  size_t start = 0;
  while (true) {
    const size_t end = std::min(name.find("::", start), name.size());
    const std::string_view segment = name.substr(start, end - start);
    if (segment.empty()) return false;
    const auto first = static_cast<unsigned char>(segment.front());
    if (!(first >= 0x80 || (first >= 'A' && first <= 'Z'))) return false;
    if (!std::all_of(segment.begin(), segment.end(), [&](char c) { return is_word(static_cast<unsigned char>(c)); })) {
      return false;
    }
    if (end == name.size()) return true;
    start = end + 2;
  }
}

bool is_command_class(std::string_view name) {
  return name == "RPG::EventCommand" || name == "EventCommand" || name == "RPG::MoveCommand" || name == "MoveCommand";
}

std::string ivar_name(std::string key, bool command) {
  if (!key.empty() && key[0] == '@') key.erase(0, 1);
  if (command) {
    if (key == "c" || key == "code") return "@code";
    if (key == "i" || key == "indent") return "@indent";
    if (key == "p" || key == "parameters") return "@parameters";
  }
  return "@" + key;
}

// A readable text for a key that is not a string (never written by unpacking).
std::string key_text(const Value& key) {
  if (const auto* s = key.get<std::string>()) return *s;
  if (key.is<yaml::Null>()) return "null";
  if (const auto* b = key.get<bool>()) return *b ? "true" : "false";
  if (const auto* u = key.get<uint64_t>()) return std::to_string(*u);
  if (const auto* n = key.get<yaml::NegInt>()) return std::to_string(n->value);
  if (const auto* d = key.get<double>()) return write_float_text(*d);
  if (const auto* t = key.get<yaml::Tagged>()) return t->inner ? key_text(*t->inner) : "null";
  std::string out;
  if (const auto* seq = key.get<yaml::Sequence>()) {
    out = "[";
    for (size_t k = 0; k < seq->size(); ++k) out += (k ? ", " : "") + key_text((*seq)[k]);
    return out + "]";
  }
  const auto& entries = key.get<Mapping>()->entries();
  out = "{";
  for (size_t k = 0; k < entries.size(); ++k) {
    out += (k ? ", " : "") + key_text(entries[k].first) + ": " + key_text(entries[k].second);
  }
  return out + "}";
}

class Builder {
 public:
  explicit Builder(marshal::Tree& tree) : tree_(tree) {}

  Result<NodeId> build(const Value& value, int depth) {
    if (depth > kMaxValueDepth) return fail("data nested too deeply");
    if (value.is<yaml::Null>()) return add(Kind::Nil);
    if (const auto* b = value.get<bool>()) return add(*b ? Kind::True : Kind::False);
    if (const auto* u = value.get<uint64_t>()) return build_unsigned(*u);
    if (const auto* n = value.get<yaml::NegInt>()) return build_signed(n->value);
    if (const auto* d = value.get<double>()) return build_float(*d);
    if (const auto* s = value.get<std::string>()) return build_string(*s);
    if (const auto* seq = value.get<yaml::Sequence>()) return build_array(*seq, depth);
    if (const auto* m = value.get<Mapping>()) return build_untagged_mapping(*m, depth);
    return build_tagged(*value.get<yaml::Tagged>(), depth);
  }

 private:
  NodeId add(Kind kind) {
    Node node;
    node.kind = kind;
    return tree_.add(std::move(node));
  }

  NodeId build_fixnum(int64_t v) {
    Node node;
    node.kind = Kind::Fixnum;
    node.fixnum = static_cast<int32_t>(v);
    return tree_.add(std::move(node));
  }

  NodeId build_bignum(bool negative, uint64_t magnitude) {
    Node node;
    node.kind = Kind::Bignum;
    node.negative = negative;
    node.bytes.resize(8);
    for (int k = 0; k < 8; ++k) node.bytes[k] = static_cast<char>((magnitude >> (8 * k)) & 0xFF);
    return tree_.add(std::move(node));
  }

  NodeId build_unsigned(uint64_t u) {
    if (u <= static_cast<uint64_t>(kFixnumMax)) return build_fixnum(static_cast<int64_t>(u));
    if (u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return build_bignum(false, u);
    return build_float(static_cast<double>(u));
  }

  NodeId build_signed(int64_t v) {
    if (v >= kFixnumMin) return build_fixnum(v);
    return build_bignum(true, 0 - static_cast<uint64_t>(v));
  }

  NodeId build_float(double d) {
    Node node;
    node.kind = Kind::Float;
    node.bytes = write_float_text(d);
    return tree_.add(std::move(node));
  }

  // A String marked as UTF-8 text (instance variable E = true).
  NodeId build_string(const std::string& text) {
    if (!true_node_) true_node_ = add(Kind::True);
    Node node;
    node.kind = Kind::String;
    node.bytes = text;
    node.ivars.emplace_back("E", *true_node_);
    return tree_.add(std::move(node));
  }

  NodeId build_raw(Kind kind, std::string bytes, std::string class_name = {}) {
    Node node;
    node.kind = kind;
    node.bytes = std::move(bytes);
    node.class_name = std::move(class_name);
    return tree_.add(std::move(node));
  }

  // A Symbol of UTF-8 text: one with non-ASCII characters carries the encoding mark, as
  // Ruby writes it; without the mark Ruby would load it as a different, binary Symbol.
  NodeId build_symbol(const std::string& text) {
    const bool ascii =
        std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) return build_raw(Kind::Symbol, text);
    if (!true_node_) true_node_ = add(Kind::True);
    Node node;
    node.kind = Kind::Symbol;
    node.bytes = text;
    node.ivars.emplace_back("E", *true_node_);
    return tree_.add(std::move(node));
  }

  Result<NodeId> build_array(const yaml::Sequence& seq, int depth) {
    std::vector<NodeId> items;
    items.reserve(seq.size());
    for (const Value& item : seq) {
      auto id = build(item, depth + 1);
      if (!id) return id;
      items.push_back(*id);
    }
    Node node;
    node.kind = Kind::Array;
    node.items = std::move(items);
    return tree_.add(std::move(node));
  }

  Result<NodeId> build_untagged_mapping(const Mapping& m, int depth) {
    switch (colour_by_keys(m)) {
      case Colour::Tone:
        return build_raw(Kind::UserDefined, tone_from_yaml(m), "Tone");
      case Colour::Color:
        return build_raw(Kind::UserDefined, color_from_yaml(m), "Color");
      case Colour::None:
        break;
    }
    std::vector<NodeId> items;
    items.reserve(2 * m.size());
    for (const auto& [key, value] : m.entries()) {
      auto k = build(key, depth + 1);
      if (!k) return k;
      auto v = build(value, depth + 1);
      if (!v) return v;
      items.push_back(*k);
      items.push_back(*v);
    }
    Node node;
    node.kind = Kind::Hash;
    node.items = std::move(items);
    return tree_.add(std::move(node));
  }

  Result<NodeId> build_tagged(const yaml::Tagged& tagged, int depth) {
    static const Value kNull;
    const Value& inner = tagged.inner ? *tagged.inner : kNull;
    const std::string tag = normalise_tag(tagged.tag);
    const auto* mapping = inner.get<Mapping>();
    if (!mapping) return build_tagged_scalar(tagged, tag, inner, depth);

    // Only an object tag names a class on a mapping; any other tag would become the name of a
    // class that no Ruby program can have, and the game would refuse the whole file.
    const std::string class_name = tag.starts_with(kObjectTagPrefix) ? tag.substr(kObjectTagPrefix.size()) : "";
    if (!is_constant_path(class_name)) {
      return refuse(tagged, "the class tag " + lossy_utf8(tag) + " names no Ruby class");
    }
    if (class_name == "Tone") return build_raw(Kind::UserDefined, tone_from_yaml(*mapping), "Tone");
    if (class_name == "Color") return build_raw(Kind::UserDefined, color_from_yaml(*mapping), "Color");
    if (class_name == "Table") {
      auto dump = table_from_yaml(*mapping);
      if (!dump) return refuse(tagged, dump.error());
      return build_raw(Kind::UserDefined, std::move(dump).value(), "Table");
    }

    const bool command = is_command_class(class_name);
    std::vector<std::pair<std::string, NodeId>> ivars;
    ivars.reserve(mapping->size());
    for (const auto& [key, value] : mapping->entries()) {
      auto v = build(value, depth + 1);
      if (!v) return v;
      ivars.emplace_back(ivar_name(key_text(key), command), *v);
    }
    Node node;
    node.kind = Kind::Object;
    node.class_name = class_name;
    node.ivars = std::move(ivars);
    return tree_.add(std::move(node));
  }

  // A tag on a value that is no mapping means nothing, except the three scalar forms
  // that unpacking writes for Symbols, binary Strings and foreign user-defined dumps.
  Result<NodeId> build_tagged_scalar(const yaml::Tagged& tagged, const std::string& tag, const Value& inner,
                                     int depth) {
    const auto* text = inner.get<std::string>();
    if (text && (tag == kSymbolTag || tag == "!ruby/sym")) return build_symbol(*text);
    if (text && tag == kBinaryTag) {
      auto bytes = base64_decode(*text);
      if (!bytes) return refuse(tagged, "invalid Base64 text in a " + std::string(kBinaryTag) + " value");
      return build_raw(Kind::String, std::move(*bytes));
    }
    if (text && tag.starts_with(kUserDumpTagPrefix)) {
      std::string class_name = tag.substr(kUserDumpTagPrefix.size());
      if (!is_constant_path(class_name)) {
        return refuse(tagged, "the class tag " + lossy_utf8(tag) + " names no Ruby class");
      }
      auto bytes = base64_decode(*text);
      if (!bytes) return refuse(tagged, "invalid Base64 text in a " + lossy_utf8(tag) + " value");
      return build_raw(Kind::UserDefined, std::move(*bytes), std::move(class_name));
    }
    return build(inner, depth + 1);
  }

  // The reason, with the place of the value when it was read from text.
  static Err<std::string> refuse(const yaml::Tagged& tagged, const std::string& reason) {
    if (tagged.line == 0) return fail(reason);
    return fail(reason + " at line " + std::to_string(tagged.line) + ", column " + std::to_string(tagged.column));
  }

  marshal::Tree& tree_;
  std::optional<NodeId> true_node_;  // one `true` serves every String's encoding mark
};

}  // namespace

Result<marshal::NodeId> yaml_to_marshal(const yaml::Value& value, marshal::Tree& tree) {
  tree.nodes.reserve(tree.nodes.size() + node_count(value) + 1);
  return Builder(tree).build(value, 0);
}

}  // namespace velk::rvpacker
