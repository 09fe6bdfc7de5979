/*
 * Turns a Marshal node and all below it into one YAML value by recursive descent. The entry
 * function builds a Converter, whose central switch handles plain values on the spot and sends
 * arrays, hashes, objects and user dumps to helpers, which call back into it one level deeper for
 * their children. A failure in a child is returned at once through every caller, so no partial
 * value comes out. Class tags are cached in the Converter and so live for one call. Values without
 * a plain YAML form carry a tag, and some kinds become null.
 */
#include "rvpacker/marshal_to_yaml.h"

#include <string>
#include <unordered_map>

#include "base/base64_text.h"
#include "base/system_text.h"
#include "rvpacker/float_text.h"
#include "rvpacker/table_color_tone.h"

namespace velk::rvpacker {
namespace {

using marshal::Kind;
using marshal::Node;
using marshal::NodeId;
using yaml::Mapping;
using yaml::Value;

Value bignum_to_yaml(const Node& node) {
  // Up to eight stored bytes give an integer; a longer magnitude is text even when its
  // high bytes are zero.
  std::string_view magnitude = node.bytes;
  if (magnitude.size() <= 8) {
    uint64_t m = 0;
    // Bytes are stored lowest first, so the loop runs from the last byte down: {0x00, 0x01} gives
    // 1, then 256.
    for (size_t k = magnitude.size(); k-- > 0;) m = (m << 8) | static_cast<unsigned char>(magnitude[k]);
    constexpr uint64_t kTwo63 = uint64_t{1} << 63;
    if (!node.negative && m < kTwo63) return Value(m);
    // The negative range reaches one further than the positive one: -2^63 fits int64_t while +2^63
    // goes on to the digit code below.
    if (node.negative && m <= kTwo63) {
      // A negative zero comes out as plain 0.
      if (m == 0) return Value(uint64_t{0});
      // Subtracting in unsigned arithmetic avoids signed overflow: m = 5 gives 2^64 - 5, which
      // casts to -5, and m = 2^63 gives itself, which casts to INT64_MIN.
      return Value(yaml::NegInt{static_cast<int64_t>(0 - m)});
    }
  }
  while (!magnitude.empty() && magnitude.back() == '\0') magnitude.remove_suffix(1);
  // The digit loop would produce an empty string for zero, so zero is answered here, without a
  // sign.
  if (magnitude.empty()) return Value("0");
  // Decimal digits of a little-endian magnitude: repeated division by 10 in base 2^32.
  std::vector<uint32_t> words((magnitude.size() + 3) / 4, 0);
  for (size_t k = 0; k < magnitude.size(); ++k) {
    words[k / 4] |= static_cast<uint32_t>(static_cast<unsigned char>(magnitude[k])) << (8 * (k % 4));
  }
  std::string digits;
  // Each pass divides the whole number by 10, top word first, and yields its lowest digit. For
  // 2^64 the words are {0, 0, 1}: the top word leaves 1, the next two each leave 6, so the first
  // digit found is the final 6 of 18446744073709551616. Dropping zero top words is what ends the
  // loop.
  while (!words.empty()) {
    uint64_t remainder = 0;
    for (size_t k = words.size(); k-- > 0;) {
      const uint64_t current = (remainder << 32) | words[k];
      words[k] = static_cast<uint32_t>(current / 10);
      remainder = current % 10;
    }
    digits.push_back(static_cast<char>('0' + remainder));
    while (!words.empty() && words.back() == 0) words.pop_back();
  }
  if (node.negative) digits.push_back('-');
  // Digits were collected lowest first with the sign last, so reading them backwards puts both in
  // order.
  return Value(std::string(digits.rbegin(), digits.rend()));
}

bool is_event_command_class(std::string_view name) { return name == "RPG::EventCommand" || name == "EventCommand"; }

// Removes a single '@' only, so "@@odd" becomes "@odd". The short keys apply to event commands
// alone; a move command's "@code" stays "code".
std::string ivar_key(std::string_view name, bool event_command) {
  if (!name.empty() && name[0] == '@') name.remove_prefix(1);
  if (event_command) {
    if (name == "code") return "c";
    if (name == "indent") return "i";
    if (name == "parameters") return "p";
  }
  return lossy_utf8(name);
}

class Converter {
 public:
  explicit Converter(const marshal::Tree& tree) : tree_(tree) {}

  Result<Value> convert(NodeId id, int depth) {
    // An id outside the arena gets the same error as excessive depth. The check comes before the
    // node is touched, so it also guards the access below.
    if (depth > kMaxValueDepth || id >= tree_.nodes.size()) return fail("data nested too deeply");
    const Node& node = tree_[id];
    switch (node.kind) {
      case Kind::Nil:
        return Value();
      case Kind::True:
        return Value(true);
      case Kind::False:
        return Value(false);
      case Kind::Fixnum:
        return Value::integer(node.fixnum);
      case Kind::Bignum:
        return bignum_to_yaml(node);
      case Kind::Float: {
        const auto d = read_float_text(node.bytes);
        // Text that does not read as a number, such as "1.5x", becomes null and does not fail the
        // conversion.
        return d ? Value(*d) : Value();
      }
      case Kind::String:
        if (is_valid_utf8(node.bytes)) return Value(node.bytes);
        return Value::tagged(binary_tag_, Value(base64_encode(node.bytes)));
      case Kind::Symbol:
        return Value::tagged(symbol_tag_, Value(lossy_utf8(node.bytes)));
      case Kind::Array:
        return convert_array(node, depth);
      case Kind::Hash:
        return convert_hash(node, depth);
      case Kind::Object:
        return convert_object(node, depth);
      case Kind::UserDefined:
        return convert_user_dump(node);
      case Kind::UserMarshal:
      case Kind::UserClass:
      case Kind::Extended:
      case Kind::Data:
        // Only a name added to another value: the value stands for itself.
        if (node.items.empty()) return Value();
        // A wrapper counts as a level, so a chain of wrappers also meets the depth limit.
        return convert(node.items[0], depth + 1);
      case Kind::Regexp:
      case Kind::Struct:
      case Kind::Class:
      case Kind::Module:
        return Value();
    }
    return Value();
  }

 private:
  Result<Value> convert_array(const Node& node, int depth) {
    yaml::Sequence items;
    items.reserve(node.items.size());
    for (const NodeId item : node.items) {
      auto v = convert(item, depth + 1);
      if (!v) return v;
      items.push_back(std::move(v).value());
    }
    return Value(std::move(items));
  }

  Result<Value> convert_hash(const Node& node, int depth) {
    Mapping mapping;
    mapping.reserve(node.items.size() / 2);
    // Items go in pairs; the bound k + 1 leaves out a last key that has no value.
    for (size_t k = 0; k + 1 < node.items.size(); k += 2) {
      auto key = convert(node.items[k], depth + 1);
      if (!key) return key;
      auto value = convert(node.items[k + 1], depth + 1);
      if (!value) return value;
      // Keys are compared after conversion. A repeated key keeps its first position and takes the
      // later value.
      mapping.insert_or_assign(std::move(key).value(), std::move(value).value());
    }
    return Value(std::move(mapping));
  }

  // The tag of a class and whether its objects are event commands, made once per class.
  struct ObjectClass {
    yaml::Tag tag;
    bool event_command = false;
  };

  // The returned reference must outlive further insertions, because convert_object holds it while
  // its children add classes of their own. An unordered_map keeps its elements in place when it
  // grows; a container that moves them would break this.
  const ObjectClass& object_class(const std::string& stored_name) {
    auto [it, added] = classes_.try_emplace(stored_name);
    if (added) {
      const std::string name = stored_name.empty() ? "Object" : lossy_utf8(stored_name);
      it->second = {yaml::Tag(std::string(kObjectTagPrefix) + name), is_event_command_class(name)};
    }
    return it->second;
  }

  Result<Value> convert_object(const Node& node, int depth) {
    const ObjectClass& object = object_class(node.class_name);
    Mapping mapping;
    mapping.reserve(node.ivars.size());
    for (const auto& [name, value_id] : node.ivars) {
      auto value = convert(value_id, depth + 1);
      if (!value) return value;
      mapping.insert_or_assign(Value(ivar_key(name, object.event_command)), std::move(value).value());
    }
    return Value::tagged(object.tag, Value(std::move(mapping)));
  }

  Result<Value> convert_user_dump(const Node& node) {
    const std::string& name = node.class_name;
    // These three classes are decoded into readable fields, and their decoders may fail on bad
    // bytes. Any other class goes out undecoded as Base64.
    if (name == "Table") return table_to_yaml(node.bytes, table_tag_);
    if (name == "Color") return color_to_yaml(node.bytes, color_tag_);
    if (name == "Tone") return tone_to_yaml(node.bytes, tone_tag_);
    return Value::tagged(std::string(kUserDumpTagPrefix) + lossy_utf8(name), Value(base64_encode(node.bytes)));
  }

  const marshal::Tree& tree_;
  // A file holds a few dozen classes in many thousand objects: their values share one tag each.
  std::unordered_map<std::string, ObjectClass> classes_;
  const yaml::Tag binary_tag_{kBinaryTag};
  const yaml::Tag symbol_tag_{kSymbolTag};
  const yaml::Tag table_tag_{kTableTag};
  const yaml::Tag color_tag_{kColorTag};
  const yaml::Tag tone_tag_{kToneTag};
};

}  // namespace

Result<yaml::Value> marshal_to_yaml(const marshal::Tree& tree, marshal::NodeId node) {
  return Converter(tree).convert(node, 0);
}

}  // namespace velk::rvpacker
