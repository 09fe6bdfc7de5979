/*
 * Turns the bytes of one Marshal document into a tree of nodes by recursive descent. The function
 * value reads a type byte and hands over to the reader for that type, which calls value again for
 * what it contains. The input holds the position and the first fault, the builder holds the nodes
 * and the object table, and the Reader itself keeps the symbol table. Failure travels up as false,
 * and run turns the recorded fault into the result. Symbols and objects are numbered in the order
 * they are met, so the moment each takes its place must match Ruby's, or later links would reach
 * the wrong value.
 */
#include "rvpacker/marshal_reader.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "rvpacker/marshal_input.h"
#include "rvpacker/marshal_tree_builder.h"

namespace velk::marshal {

std::string ReadError::describe() const {
  using K = Kind;
  // Used by the kinds that carry a position; the others print without one.
  auto offset_text = [this] { return "offset: " + std::to_string(offset); };
  switch (kind) {
    case K::UnexpectedEof:
      return "UnexpectedEof { " + offset_text() + " }";
    case K::InvalidHeader:
      return "InvalidHeader";
    case K::InvalidTag: {
      static const char kHex[] = "0123456789abcdef";
      // One digit for each half of the byte: 0x3f gives 3 and 15, printed as "3f".
      std::string hex = {kHex[tag >> 4], kHex[tag & 15]};
      return "InvalidTag { tag: 0x" + hex + ", " + offset_text() + " }";
    }
    case K::SymbolTableFull:
      return "SymbolTableFull";
    case K::UnknownSymbolLink:
      return "UnknownSymbolLink { index: " + std::to_string(index) + " }";
    case K::UnknownObjectLink:
      return "UnknownObjectLink { index: " + std::to_string(index) + " }";
    case K::LengthOverflow:
      return "LengthOverflow { " + offset_text() + " }";
    case K::Unsupported:
      return "Unsupported(\"" + description + "\")";
    case K::TooDeep:
      return "TooDeep { " + offset_text() + " }";
    case K::Cyclic:
      return "Cyclic { index: " + std::to_string(index) + ", " + offset_text() + " }";
  }
  // Reached only by a kind that the switch has no case for.
  return "Unsupported(\"unknown fault\")";
}

// A fixed 67108864 plus 16 for each input byte: an input of 1000 bytes gives 67124864. The 64-bit
// operands keep the product from wrapping where size_t is narrower.
uint64_t expansion_budget(size_t input_size) { return (uint64_t{64} << 20) + uint64_t{16} * input_size; }

namespace {

// Recursion guard while reading: 'I' records and encoded names add levels that are not
// nodes, at most about one of each per node, so a tree within kMaxDepth always reads.
constexpr int kMaxReadDepth = 2 * kMaxDepth + 8;

using Ivars = std::vector<std::pair<std::string, NodeId>>;

// A value just read: its node and, when it took a place in the object table, that
// place (wrappers that add a name take over the place of the value they wrap).
struct Placed {
  NodeId id = 0;
  // Stays -1 for values that take no place in the object table, such as symbols and small
  // integers.
  int64_t slot = -1;
  bool fresh = false;  // false for links and for the shared nil/true/false/symbol nodes
};

struct SymbolEntry {
  // A view into the input, which must therefore outlive the Reader.
  std::string_view name;
  Ivars ivars;                 // its encoding, when the file gave one
  std::optional<NodeId> node;  // the Symbol value node, made when first used as a value
};

// Reads values by their type bytes and keeps the symbol table; the bytes come from the
// input, and the nodes go to the builder, which keeps them within their bounds.
class Reader {
  using K = ReadError::Kind;

 public:
  explicit Reader(std::string_view in) : in_(in), tree_(in_) {}

  Result<Tree, ReadError> run() {
    // Moves the fault out of the input, so it may be called only after a fault was recorded, and
    // once.
    auto failed = [this] { return Err<ReadError>{in_.take_error()}; };
    if (in_.size() >= std::numeric_limits<NodeId>::max()) {
      in_.fail({.kind = K::LengthOverflow, .offset = 0});
      return failed();
    }
    tree_.reserve();
    uint8_t major = 0, minor = 0;
    if (!in_.take_byte(major) || !in_.take_byte(minor)) return failed();
    if (major != 4 || minor != 8) {
      in_.fail({.kind = K::InvalidHeader, .offset = 0});
      return failed();
    }
    Placed root;
    if (!value(1, nullptr, root)) return failed();
    return tree_.done(root.id);
  }

 private:
  // ---- symbols ----

  bool read_symbol_body(int depth, bool with_ivars, size_t& index) {
    std::string_view name;
    if (!in_.take_bytes(name)) return false;
    if (symbols_.size() >= kMaxSymbols) return in_.fail({.kind = K::SymbolTableFull, .offset = in_.pos()});
    // The symbol takes its number before its variables are read, because their names are symbols
    // too and take the numbers after it.
    index = symbols_.size();
    symbols_.push_back(SymbolEntry{name, {}, std::nullopt});
    if (!with_ivars) return true;
    Ivars ivars;
    if (!read_ivars(depth, ivars)) return false;
    // Ruby reads only an encoding from a symbol's variables and ignores the rest.
    std::erase_if(ivars, [this](const auto& ivar) { return !is_encoding(ivar); });
    // Looked up by index again: reading the variables may have added symbols and moved the table's
    // storage.
    symbols_[index].ivars = std::move(ivars);
    return true;
  }

  // Two forms count: "E" with true or false, and "encoding" with a String naming it. The same
  // names with values of other types do not.
  bool is_encoding(const std::pair<std::string, NodeId>& ivar) const {
    const Kind kind = tree_[ivar.second].kind;
    if (ivar.first == "E") return kind == Kind::True || kind == Kind::False;
    return ivar.first == "encoding" && kind == Kind::String;
  }

  bool read_symbol_link(size_t& index) {
    const size_t at = in_.pos();
    int64_t n = 0;
    if (!in_.take_long(n)) return false;
    // The sign is tested first, so the cast sees no negative number. An index equal to the table
    // size is refused as well: a link can only go back to a symbol already met.
    if (n < 0 || static_cast<uint64_t>(n) >= symbols_.size()) {
      return in_.fail({.kind = K::UnknownSymbolLink, .offset = at, .index = n});
    }
    index = static_cast<size_t>(n);
    return true;
  }

  // A symbol where only a symbol may stand: a class, module or variable name.
  bool read_name(int depth, std::string_view& name) {
    // Names need the guard of their own because a name may carry variables, whose names may carry
    // variables again, without passing through value.
    if (depth > kMaxReadDepth) return in_.fail({.kind = K::TooDeep, .offset = in_.pos()});
    size_t at = in_.pos();
    uint8_t tag = 0;
    if (!in_.take_byte(tag)) return false;
    bool with_ivars = false;
    if (tag == 'I') {
      with_ivars = true;
      // Moved on to the inner type byte, so that a fault names the byte that was refused and not
      // the 'I' before it. After 'I' only a new symbol is accepted, not a symbol link.
      at = in_.pos();
      if (!in_.take_byte(tag)) return false;
      if (tag != ':') return in_.fail({.kind = K::InvalidTag, .offset = at, .tag = tag});
    }
    size_t index = 0;
    if (tag == ':') {
      if (!read_symbol_body(depth, with_ivars, index)) return false;
    } else if (tag == ';') {
      if (!read_symbol_link(index)) return false;
    } else {
      return in_.fail({.kind = K::InvalidTag, .offset = at, .tag = tag});
    }
    // The view points into the input and not into the table, so it stays valid while later symbols
    // are added.
    name = symbols_[index].name;
    return true;
  }

  bool symbol_value(size_t index, Placed& out) {
    SymbolEntry& entry = symbols_[index];
    // The node is made at the first use as a value and shared by later ones. Symbols that serve
    // only as names never get one.
    if (!entry.node) {
      Node node;
      node.kind = Kind::Symbol;
      node.bytes = std::string(entry.name);
      node.ivars = entry.ivars;
      NodeId id = 0;
      if (!tree_.add_node(std::move(node), false, id) || !tree_.finish(id)) return false;
      symbols_[index].node = id;
    }
    out = Placed{*symbols_[index].node, -1, false};
    return true;
  }

  // ---- values ----

  bool read_ivars(int depth, Ivars& out) {
    size_t count = 0;
    if (!in_.take_length(count)) return false;
    // A pair takes at least two bytes, so the bytes left limit the reservation: a count of 1000000
    // with 10 bytes left reserves room for 5, and the loop then fails at the end of the input.
    out.reserve(out.size() + std::min(count, in_.left() / 2));
    for (size_t i = 0; i < count; ++i) {
      std::string_view name;
      Placed v;
      if (!read_name(depth + 1, name) || !value(depth + 1, nullptr, v)) return false;
      // A name given as a symbol link takes a few bytes in the input but is copied in full here,
      // so each copy is charged.
      if (!tree_.charge(name.size())) return false;
      out.emplace_back(std::string(name), v.id);
    }
    return true;
  }

  bool read_fixnum(Placed& out) {
    int64_t v = 0;
    if (!in_.take_long(v)) return false;
    if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
      NodeId id = 0;
      if (!tree_.fixnum(static_cast<int32_t>(v), id)) return false;
      out = Placed{id, -1, false};
      return true;
    }
    // Only hand-made data stores a 4-byte form beyond 32 bits; keep its value.
    Node node;
    node.kind = Kind::Bignum;
    node.negative = v < 0;
    // Negating in unsigned arithmetic gives the magnitude without signed overflow.
    uint64_t m = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    // Writes the magnitude lowest byte first and pads it to whole 16-bit words, the form
    // read_bignum stores. For -4294967296 the magnitude 2^32 needs five bytes, and a zero makes it
    // six.
    while (m != 0 || node.bytes.size() % 2 != 0) {
      node.bytes.push_back(static_cast<char>(m & 0xff));
      m >>= 8;
    }
    // Not registered, because the file wrote this value as a small integer and those take no
    // number; counting it would shift the links after it.
    return leaf(std::move(node), false, out);
  }

  // A node without children; `registered` when it takes a place in the object table.
  bool leaf(Node node, bool registered, Placed& out) {
    NodeId id = 0;
    if (!tree_.add_node(std::move(node), false, id)) return false;
    out = Placed{id, registered ? tree_.remember(id) : -1, true};
    return true;
  }

  bool read_bignum(Placed& out) {
    uint8_t sign = 0;
    size_t words = 0;
    std::string_view magnitude;
    if (!in_.take_byte(sign) || !in_.take_length(words)) return false;
    // The length counts 16-bit words. Checking it against half the bytes left, before doubling,
    // keeps words * 2 from overflowing.
    if (words > in_.left() / 2) return in_.fail({.kind = K::UnexpectedEof, .offset = in_.pos()});
    if (!in_.take_raw(words * 2, magnitude)) return false;
    Node node;
    node.kind = Kind::Bignum;
    // A sign byte other than '-' reads as positive.
    node.negative = sign == '-';
    node.bytes = std::string(magnitude);
    return leaf(std::move(node), true, out);
  }

  // Serves the types that consist of one length and its bytes. A Float keeps its text here; it is
  // not turned into a number.
  bool read_text(Kind kind, Placed& out) {
    std::string_view text;
    if (!in_.take_bytes(text)) return false;
    Node node;
    node.kind = kind;
    node.bytes = std::string(text);
    return leaf(std::move(node), true, out);
  }

  bool read_regexp(int depth, bool* ivar_pending, Placed& out) {
    std::string_view source;
    uint8_t options = 0;
    if (!in_.take_bytes(source) || !in_.take_byte(options)) return false;
    Node node;
    node.kind = Kind::Regexp;
    node.bytes = std::string(source);
    node.regexp_options = options;
    // The Regexp takes its place in the object table before its encoding is read.
    NodeId id = 0;
    if (!tree_.add_node(std::move(node), true, id)) return false;
    out = Placed{id, tree_.remember(id), true};
    // Clearing the flag tells read_with_ivars that the variables have been read, so it does not
    // look for them a second time.
    if (ivar_pending && *ivar_pending) {
      *ivar_pending = false;
      Ivars ivars;
      if (!read_ivars(depth, ivars)) return false;
      tree_[id].ivars = std::move(ivars);
    }
    return tree_.finish(id);
  }

  bool read_user_defined(int depth, bool* ivar_pending, Placed& out) {
    std::string_view class_name, dump;
    if (!read_name(depth + 1, class_name) || !in_.take_bytes(dump)) return false;
    Node node;
    node.kind = Kind::UserDefined;
    node.class_name = std::string(class_name);
    node.bytes = std::string(dump);
    // Unlike a Regexp, this value takes its place in the object table after its variables are
    // read, so objects among them get the lower numbers.
    if (ivar_pending && *ivar_pending) {
      *ivar_pending = false;
      if (!read_ivars(depth, node.ivars)) return false;
    }
    NodeId id = 0;
    if (!tree_.add_node(std::move(node), false, id) || !tree_.finish(id)) return false;
    out = Placed{id, tree_.remember(id), true};
    return true;
  }

  // Opens a container node and gives it its place in the object table.
  bool open_node(Kind kind, Placed& out) {
    // The node is added open and numbered before its contents are read, so the contents get the
    // numbers after it. The caller must finish it once they are complete.
    Node node;
    node.kind = kind;
    NodeId id = 0;
    if (!tree_.add_node(std::move(node), true, id)) return false;
    out = Placed{id, tree_.remember(id), true};
    return true;
  }

  bool read_array(int depth, Placed& out) {
    if (!open_node(Kind::Array, out)) return false;
    size_t count = 0;
    if (!in_.take_length(count)) return false;
    std::vector<NodeId> items;
    // An element takes at least one byte, so a false count cannot reserve more places than there
    // are bytes left.
    items.reserve(std::min(count, in_.left()));
    for (size_t i = 0; i < count; ++i) {
      Placed item;
      if (!value(depth + 1, nullptr, item)) return false;
      items.push_back(item.id);
    }
    // The items are collected apart and stored at the end, with the node looked up anew, since
    // reading them adds further nodes to the tree.
    tree_[out.id].items = std::move(items);
    return tree_.finish(out.id);
  }

  bool read_hash(int depth, bool with_default, Placed& out) {
    if (!open_node(Kind::Hash, out)) return false;
    size_t count = 0;
    if (!in_.take_length(count)) return false;
    std::vector<NodeId> items;
    // Keys and values alternate in one list, two items to a pair: {1 => 2, 3 => 4} is stored as 1,
    // 2, 3, 4.
    items.reserve(std::min(count, in_.left() / 2) * 2);
    for (size_t i = 0; i < count; ++i) {
      Placed key, val;
      if (!value(depth + 1, nullptr, key) || !value(depth + 1, nullptr, val)) return false;
      items.push_back(key.id);
      items.push_back(val.id);
    }
    tree_[out.id].items = std::move(items);
    // The default value stands after the last pair, so it must be read after them and before the
    // node is finished.
    if (with_default) {
      Placed def;
      if (!value(depth + 1, nullptr, def)) return false;
      tree_[out.id].hash_default = def.id;
    }
    return tree_.finish(out.id);
  }

  // 'o' and 'S': the place in the object table is taken before the class name.
  bool read_members(int depth, Kind kind, Placed& out) {
    if (!open_node(kind, out)) return false;
    std::string_view class_name;
    if (!read_name(depth + 1, class_name) || !tree_.charge(class_name.size())) return false;
    tree_[out.id].class_name = std::string(class_name);
    Ivars ivars;
    // Struct members have the same layout as an object's variables, a count and then name and
    // value pairs, so both end up in ivars.
    if (!read_ivars(depth, ivars)) return false;
    tree_[out.id].ivars = std::move(ivars);
    return tree_.finish(out.id);
  }

  // 'U' and 'd': a class name, then the object's place, then the one value it holds.
  bool read_named_holder(int depth, Kind kind, Placed& out) {
    std::string_view class_name;
    if (!read_name(depth + 1, class_name)) return false;
    if (!open_node(kind, out) || !tree_.charge(class_name.size())) return false;
    tree_[out.id].class_name = std::string(class_name);
    Placed inner;
    if (!value(depth + 1, nullptr, inner)) return false;
    tree_[out.id].items.push_back(inner.id);
    return tree_.finish(out.id);
  }

  // 'C' and 'e': a name added to the value that follows, which keeps its place in the
  // object table; later links to that place reach the wrapper.
  bool read_wrapper(int depth, Kind kind, Placed& out) {
    std::string_view class_name;
    Placed inner;
    if (!read_name(depth + 1, class_name) || !value(depth + 1, nullptr, inner)) return false;
    Node node;
    node.kind = kind;
    node.class_name = std::string(class_name);
    node.items.push_back(inner.id);
    NodeId id = 0;
    if (!tree_.add_node(std::move(node), false, id) || !tree_.finish(id)) return false;
    // A wrapped link or symbol has no place of its own, so there is nothing to take over.
    if (inner.slot >= 0) tree_.replace(inner.slot, id);
    // Passing the place on lets wrappers nest: with two 'e' records before an array, the inner one
    // replaces the array and the outer one then replaces the inner.
    out = Placed{id, inner.slot, true};
    return true;
  }

  bool read_link(size_t at, Placed& out) {
    int64_t n = 0;
    NodeId id = 0;
    if (!in_.take_long(n) || !tree_.linked(n, at, id)) return false;
    // Not fresh, so an 'I' before a link is refused and cannot add variables to an object that was
    // read earlier.
    out = Placed{id, -1, false};
    return true;
  }

  // Regexp and UserDefined are absent because they read their variables themselves when the flag
  // is set, and so do not come to this test.
  static bool takes_ivars(Kind kind) {
    switch (kind) {
      case Kind::String:
      case Kind::Array:
      case Kind::Hash:
      case Kind::Object:
      case Kind::UserMarshal:
      case Kind::UserClass:
      case Kind::Extended:
      case Kind::Data:
        return true;
      default:
        return false;
    }
  }

  // 'I': instance variables on the value that follows (for a String, its encoding).
  bool read_with_ivars(int depth, Placed& out) {
    // The flag goes down to the value, which may have to read the variables at a point of its own
    // choosing. For a String it comes back still set, and the variables after the text are read
    // here.
    bool pending = true;
    if (!value(depth + 1, &pending, out)) return false;
    if (!pending) return true;  // the value read them itself
    if (!out.fresh || !takes_ivars(tree_[out.id].kind)) {
      return in_.fail_unsupported("instance variables on a value that cannot hold them");
    }
    tree_.reopen(out.id);  // its variables may not link back to it
    Ivars extra;
    if (!read_ivars(depth, extra)) return false;
    // The reference is taken only after the variables are read, since reading them may add nodes.
    // They are appended because an Object already holds variables of its own.
    auto& ivars = tree_[out.id].ivars;
    ivars.insert(ivars.end(), std::make_move_iterator(extra.begin()), std::make_move_iterator(extra.end()));
    return tree_.finish(out.id);
  }

  bool value(int depth, bool* ivar_pending, Placed& out) {
    if (depth > kMaxReadDepth) return in_.fail({.kind = K::TooDeep, .offset = in_.pos()});
    // Kept from before the type byte, so that an unknown type or a bad link is reported where its
    // record starts.
    const size_t at = in_.pos();
    uint8_t tag = 0;
    if (!in_.take_byte(tag)) return false;
    switch (tag) {
      case '0':
        out = Placed{tree_.constant(Kind::Nil), -1, false};
        return true;
      case 'T':
        out = Placed{tree_.constant(Kind::True), -1, false};
        return true;
      case 'F':
        out = Placed{tree_.constant(Kind::False), -1, false};
        return true;
      case 'i':
        return read_fixnum(out);
      case 'l':
        return read_bignum(out);
      case 'f':
        return read_text(Kind::Float, out);
      case '"':
        return read_text(Kind::String, out);
      case 'c':
        return read_text(Kind::Class, out);
      case 'm':
      case 'M':
        return read_text(Kind::Module, out);
      case ':': {
        // The flag is copied and cleared first, because a symbol reads its own variables as part
        // of its body.
        const bool with_ivars = ivar_pending && *ivar_pending;
        if (ivar_pending) *ivar_pending = false;
        size_t index = 0;
        return read_symbol_body(depth, with_ivars, index) && symbol_value(index, out);
      }
      case ';': {
        size_t index = 0;
        return read_symbol_link(index) && symbol_value(index, out);
      }
      case '/':
        return read_regexp(depth, ivar_pending, out);
      case '[':
        return read_array(depth, out);
      case '{':
        return read_hash(depth, false, out);
      case '}':
        return read_hash(depth, true, out);
      case 'o':
        return read_members(depth, Kind::Object, out);
      case 'S':
        return read_members(depth, Kind::Struct, out);
      case 'u':
        return read_user_defined(depth, ivar_pending, out);
      case 'U':
        return read_named_holder(depth, Kind::UserMarshal, out);
      case 'd':
        return read_named_holder(depth, Kind::Data, out);
      case 'C':
        return read_wrapper(depth, Kind::UserClass, out);
      case 'e':
        return read_wrapper(depth, Kind::Extended, out);
      case '@':
        return read_link(at, out);
      case 'I':
        // The caller's flag is not passed on: this record handles its own variables, and an outer
        // 'I' still reads its own afterwards.
        return read_with_ivars(depth, out);
      default:
        return in_.fail({.kind = K::InvalidTag, .offset = at, .tag = tag});
    }
  }

  // Must stay declared before tree_, which is constructed from it; members are built in the order
  // of declaration.
  MarshalInput in_;
  TreeBuilder tree_;
  std::vector<SymbolEntry> symbols_;
};

}  // namespace

// Each call has its own Reader, so symbol and object numbers start afresh with every document.
Result<Tree, ReadError> read(std::string_view bytes) { return Reader(bytes).run(); }

}  // namespace velk::marshal
