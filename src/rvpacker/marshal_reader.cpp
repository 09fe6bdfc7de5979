#include "rvpacker/marshal_reader.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace velk::marshal {

std::string ReadError::describe() const {
  using K = Kind;
  auto offset_text = [this] { return "offset: " + std::to_string(offset); };
  switch (kind) {
    case K::UnexpectedEof:
      return "UnexpectedEof { " + offset_text() + " }";
    case K::InvalidHeader:
      return "InvalidHeader";
    case K::InvalidTag: {
      static const char kHex[] = "0123456789abcdef";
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
  return "Unsupported(\"unknown fault\")";
}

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
  int64_t slot = -1;
  bool fresh = false;  // false for links and for the shared nil/true/false/symbol nodes
};

// What the reader tracks per node beside the tree.
struct NodeInfo {
  uint64_t cost = 0;    // expanded size: payload bytes plus one per node, links expanded
  uint32_t height = 1;  // deepest chain of nodes below, links expanded
  bool open = false;    // in the object table but not yet complete: a link to it is a cycle
};

struct SymbolEntry {
  std::string_view name;
  Ivars ivars;                 // its encoding, when the file gave one
  std::optional<NodeId> node;  // the Symbol value node, made when first used as a value
};

class Reader {
  using K = ReadError::Kind;

 public:
  explicit Reader(std::string_view in) : in_(in), budget_(expansion_budget(in.size())) {}

  Result<Tree, ReadError> run() {
    auto failed = [this] { return Err<ReadError>{std::move(*error_)}; };
    if (in_.size() >= std::numeric_limits<NodeId>::max()) {
      fail({.kind = K::LengthOverflow, .offset = 0});
      return failed();
    }
    // Every new node takes at least two bytes of input; reserving up front spares the
    // copies (and, for large files, the page faults) of a growing arena.
    tree_.nodes.reserve(std::min<size_t>(in_.size() / 4 + 16, 1 << 22));
    info_.reserve(tree_.nodes.capacity());
    uint8_t major = 0, minor = 0;
    if (!take_byte(major) || !take_byte(minor)) return failed();
    if (major != 4 || minor != 8) {
      fail({.kind = K::InvalidHeader, .offset = 0});
      return failed();
    }
    Placed root;
    if (!value(1, nullptr, root)) return failed();
    tree_.root = root.id;
    return std::move(tree_);
  }

 private:
  // ---- faults ----

  // Records the fault for run() to return; false, so callers can return it directly.
  bool fail(ReadError e) {
    error_ = std::move(e);
    return false;
  }
  bool fail_unsupported(std::string description) {
    return fail({.kind = K::Unsupported, .offset = pos_, .description = std::move(description)});
  }
  bool fail_too_large() { return fail_unsupported("data expands beyond " + std::to_string(budget_) + " bytes"); }

  // ---- primitive reads ----

  bool take_byte(uint8_t& out) {
    if (pos_ >= in_.size()) return fail({.kind = K::UnexpectedEof, .offset = pos_});
    out = static_cast<uint8_t>(in_[pos_++]);
    return true;
  }

  // Marshal's packed integer: one byte for small values, else a byte count and that
  // many little-endian bytes (at most four).
  bool take_long(int64_t& out) {
    uint8_t first = 0;
    if (!take_byte(first)) return false;
    const int c = static_cast<int8_t>(first);
    if (c == 0) {
      out = 0;
    } else if (c > 4) {
      out = c - 5;
    } else if (c < -4) {
      out = c + 5;
    } else if (c > 0) {
      uint64_t x = 0;
      for (int i = 0; i < c; ++i) {
        uint8_t b = 0;
        if (!take_byte(b)) return false;
        x |= uint64_t{b} << (8 * i);
      }
      out = static_cast<int64_t>(x);
    } else {
      uint64_t x = ~uint64_t{0};
      for (int i = 0; i < -c; ++i) {
        uint8_t b = 0;
        if (!take_byte(b)) return false;
        x &= ~(uint64_t{0xff} << (8 * i));
        x |= uint64_t{b} << (8 * i);
      }
      out = static_cast<int64_t>(x);
    }
    return true;
  }

  bool take_length(size_t& out) {
    const size_t at = pos_;
    int64_t n = 0;
    if (!take_long(n)) return false;
    if (n < 0) return fail({.kind = K::LengthOverflow, .offset = at});
    out = static_cast<size_t>(n);
    return true;
  }

  bool take_raw(size_t n, std::string_view& out) {
    if (n > in_.size() - pos_) return fail({.kind = K::UnexpectedEof, .offset = pos_});
    out = in_.substr(pos_, n);
    pos_ += n;
    return true;
  }

  bool take_bytes(std::string_view& out) {
    size_t n = 0;
    return take_length(n) && take_raw(n, out);
  }

  size_t left() const { return in_.size() - pos_; }

  // ---- nodes ----

  bool charge(uint64_t n) {
    materialized_ += n;
    return materialized_ <= budget_ || fail_too_large();
  }

  static uint64_t own_cost(const Node& node) {
    uint64_t cost = 1 + node.bytes.size() + node.class_name.size();
    for (const auto& [name, _] : node.ivars) cost += name.size();
    return cost;
  }

  // Variable names are charged as they are read, the rest of the node here.
  bool add_node(Node node, bool open, NodeId& id) {
    if (!charge(1 + node.bytes.size() + node.class_name.size())) return false;
    id = tree_.add(std::move(node));
    NodeInfo info;
    info.cost = own_cost(tree_[id]);
    info.open = open;
    info_.push_back(info);
    return true;
  }

  // Completes a node whose children are all read: its expanded cost and height.
  bool finish(NodeId id) {
    const Node& node = tree_[id];
    uint64_t cost = own_cost(node);
    uint32_t height = 0;
    auto include = [&](NodeId child) {
      cost += info_[child].cost;
      height = std::max(height, info_[child].height);
      return cost <= budget_;
    };
    bool fits = true;
    for (NodeId child : node.items) fits = fits && include(child);
    for (const auto& [_, child] : node.ivars) fits = fits && include(child);
    if (node.hash_default) fits = fits && include(*node.hash_default);
    if (!fits) return fail_too_large();
    if (height + 1 > static_cast<uint32_t>(kMaxDepth)) {
      return fail({.kind = K::TooDeep, .offset = pos_});
    }
    info_[id] = NodeInfo{cost, height + 1, false};
    return true;
  }

  NodeId shared(Kind kind, std::optional<NodeId>& cache) {
    if (!cache) {
      Node node;
      node.kind = kind;
      cache = tree_.add(std::move(node));
      info_.push_back(NodeInfo{1, 1, false});
    }
    return *cache;
  }

  int64_t remember(NodeId id) {
    objects_.push_back(id);
    return static_cast<int64_t>(objects_.size() - 1);
  }

  // ---- symbols ----

  bool read_symbol_body(int depth, bool with_ivars, size_t& index) {
    std::string_view name;
    if (!take_bytes(name)) return false;
    if (symbols_.size() >= kMaxSymbols) return fail({.kind = K::SymbolTableFull, .offset = pos_});
    index = symbols_.size();
    symbols_.push_back(SymbolEntry{name, {}, std::nullopt});
    if (!with_ivars) return true;
    Ivars ivars;
    if (!read_ivars(depth, ivars)) return false;
    // Ruby reads only an encoding from a symbol's variables and ignores the rest.
    std::erase_if(ivars, [this](const auto& ivar) { return !is_encoding(ivar); });
    symbols_[index].ivars = std::move(ivars);
    return true;
  }

  bool is_encoding(const std::pair<std::string, NodeId>& ivar) const {
    const Kind kind = tree_[ivar.second].kind;
    if (ivar.first == "E") return kind == Kind::True || kind == Kind::False;
    return ivar.first == "encoding" && kind == Kind::String;
  }

  bool read_symbol_link(size_t& index) {
    const size_t at = pos_;
    int64_t n = 0;
    if (!take_long(n)) return false;
    if (n < 0 || static_cast<uint64_t>(n) >= symbols_.size()) {
      return fail({.kind = K::UnknownSymbolLink, .offset = at, .index = n});
    }
    index = static_cast<size_t>(n);
    return true;
  }

  // A symbol where only a symbol may stand: a class, module or variable name.
  bool read_name(int depth, std::string_view& name) {
    if (depth > kMaxReadDepth) return fail({.kind = K::TooDeep, .offset = pos_});
    size_t at = pos_;
    uint8_t tag = 0;
    if (!take_byte(tag)) return false;
    bool with_ivars = false;
    if (tag == 'I') {
      with_ivars = true;
      at = pos_;
      if (!take_byte(tag)) return false;
      if (tag != ':') return fail({.kind = K::InvalidTag, .offset = at, .tag = tag});
    }
    size_t index = 0;
    if (tag == ':') {
      if (!read_symbol_body(depth, with_ivars, index)) return false;
    } else if (tag == ';') {
      if (!read_symbol_link(index)) return false;
    } else {
      return fail({.kind = K::InvalidTag, .offset = at, .tag = tag});
    }
    name = symbols_[index].name;
    return true;
  }

  bool symbol_value(size_t index, Placed& out) {
    SymbolEntry& entry = symbols_[index];
    if (!entry.node) {
      Node node;
      node.kind = Kind::Symbol;
      node.bytes = std::string(entry.name);
      node.ivars = entry.ivars;
      NodeId id = 0;
      if (!add_node(std::move(node), false, id) || !finish(id)) return false;
      symbols_[index].node = id;
    }
    out = Placed{*symbols_[index].node, -1, false};
    return true;
  }

  // ---- values ----

  bool read_ivars(int depth, Ivars& out) {
    size_t count = 0;
    if (!take_length(count)) return false;
    out.reserve(out.size() + std::min(count, left() / 2));
    for (size_t i = 0; i < count; ++i) {
      std::string_view name;
      Placed v;
      if (!read_name(depth + 1, name) || !value(depth + 1, nullptr, v)) return false;
      if (!charge(name.size())) return false;
      out.emplace_back(std::string(name), v.id);
    }
    return true;
  }

  bool read_fixnum(Placed& out) {
    int64_t v = 0;
    if (!take_long(v)) return false;
    if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
      // Like nil, a Fixnum has no identity: one node per value keeps big maps small.
      auto [slot, added] = fixnums_.try_emplace(static_cast<int32_t>(v), 0);
      if (added) {
        Node node;
        node.kind = Kind::Fixnum;
        node.fixnum = static_cast<int32_t>(v);
        if (!add_node(std::move(node), false, slot->second)) return false;
      }
      out = Placed{slot->second, -1, false};
      return true;
    }
    // Only hand-made data stores a 4-byte form beyond 32 bits; keep its value.
    Node node;
    node.kind = Kind::Bignum;
    node.negative = v < 0;
    uint64_t m = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    while (m != 0 || node.bytes.size() % 2 != 0) {
      node.bytes.push_back(static_cast<char>(m & 0xff));
      m >>= 8;
    }
    return leaf(std::move(node), false, out);
  }

  // A node without children; `registered` when it takes a place in the object table.
  bool leaf(Node node, bool registered, Placed& out) {
    NodeId id = 0;
    if (!add_node(std::move(node), false, id)) return false;
    out = Placed{id, registered ? remember(id) : -1, true};
    return true;
  }

  bool read_bignum(Placed& out) {
    uint8_t sign = 0;
    size_t words = 0;
    std::string_view magnitude;
    if (!take_byte(sign) || !take_length(words)) return false;
    if (words > left() / 2) return fail({.kind = K::UnexpectedEof, .offset = pos_});
    if (!take_raw(words * 2, magnitude)) return false;
    Node node;
    node.kind = Kind::Bignum;
    node.negative = sign == '-';
    node.bytes = std::string(magnitude);
    return leaf(std::move(node), true, out);
  }

  bool read_text(Kind kind, Placed& out) {
    std::string_view text;
    if (!take_bytes(text)) return false;
    Node node;
    node.kind = kind;
    node.bytes = std::string(text);
    return leaf(std::move(node), true, out);
  }

  bool read_regexp(int depth, bool* ivar_pending, Placed& out) {
    std::string_view source;
    uint8_t options = 0;
    if (!take_bytes(source) || !take_byte(options)) return false;
    Node node;
    node.kind = Kind::Regexp;
    node.bytes = std::string(source);
    node.regexp_options = options;
    // The Regexp takes its place in the object table before its encoding is read.
    NodeId id = 0;
    if (!add_node(std::move(node), true, id)) return false;
    out = Placed{id, remember(id), true};
    if (ivar_pending && *ivar_pending) {
      *ivar_pending = false;
      Ivars ivars;
      if (!read_ivars(depth, ivars)) return false;
      tree_[id].ivars = std::move(ivars);
    }
    return finish(id);
  }

  bool read_user_defined(int depth, bool* ivar_pending, Placed& out) {
    std::string_view class_name, dump;
    if (!read_name(depth + 1, class_name) || !take_bytes(dump)) return false;
    Node node;
    node.kind = Kind::UserDefined;
    node.class_name = std::string(class_name);
    node.bytes = std::string(dump);
    if (ivar_pending && *ivar_pending) {
      *ivar_pending = false;
      if (!read_ivars(depth, node.ivars)) return false;
    }
    NodeId id = 0;
    if (!add_node(std::move(node), false, id) || !finish(id)) return false;
    out = Placed{id, remember(id), true};
    return true;
  }

  // Opens a container node and gives it its place in the object table.
  bool open_node(Kind kind, Placed& out) {
    Node node;
    node.kind = kind;
    NodeId id = 0;
    if (!add_node(std::move(node), true, id)) return false;
    out = Placed{id, remember(id), true};
    return true;
  }

  bool read_array(int depth, Placed& out) {
    if (!open_node(Kind::Array, out)) return false;
    size_t count = 0;
    if (!take_length(count)) return false;
    std::vector<NodeId> items;
    items.reserve(std::min(count, left()));
    for (size_t i = 0; i < count; ++i) {
      Placed item;
      if (!value(depth + 1, nullptr, item)) return false;
      items.push_back(item.id);
    }
    tree_[out.id].items = std::move(items);
    return finish(out.id);
  }

  bool read_hash(int depth, bool with_default, Placed& out) {
    if (!open_node(Kind::Hash, out)) return false;
    size_t count = 0;
    if (!take_length(count)) return false;
    std::vector<NodeId> items;
    items.reserve(std::min(count, left() / 2) * 2);
    for (size_t i = 0; i < count; ++i) {
      Placed key, val;
      if (!value(depth + 1, nullptr, key) || !value(depth + 1, nullptr, val)) return false;
      items.push_back(key.id);
      items.push_back(val.id);
    }
    tree_[out.id].items = std::move(items);
    if (with_default) {
      Placed def;
      if (!value(depth + 1, nullptr, def)) return false;
      tree_[out.id].hash_default = def.id;
    }
    return finish(out.id);
  }

  // 'o' and 'S': the place in the object table is taken before the class name.
  bool read_members(int depth, Kind kind, Placed& out) {
    if (!open_node(kind, out)) return false;
    std::string_view class_name;
    if (!read_name(depth + 1, class_name) || !charge(class_name.size())) return false;
    tree_[out.id].class_name = std::string(class_name);
    Ivars ivars;
    if (!read_ivars(depth, ivars)) return false;
    tree_[out.id].ivars = std::move(ivars);
    return finish(out.id);
  }

  // 'U' and 'd': a class name, then the object's place, then the one value it holds.
  bool read_named_holder(int depth, Kind kind, Placed& out) {
    std::string_view class_name;
    if (!read_name(depth + 1, class_name)) return false;
    if (!open_node(kind, out) || !charge(class_name.size())) return false;
    tree_[out.id].class_name = std::string(class_name);
    Placed inner;
    if (!value(depth + 1, nullptr, inner)) return false;
    tree_[out.id].items.push_back(inner.id);
    return finish(out.id);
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
    if (!add_node(std::move(node), false, id) || !finish(id)) return false;
    if (inner.slot >= 0) objects_[static_cast<size_t>(inner.slot)] = id;
    out = Placed{id, inner.slot, true};
    return true;
  }

  bool read_link(size_t at, Placed& out) {
    int64_t n = 0;
    if (!take_long(n)) return false;
    if (n < 0 || static_cast<uint64_t>(n) >= objects_.size()) {
      return fail({.kind = K::UnknownObjectLink, .offset = at, .index = n});
    }
    const NodeId id = objects_[static_cast<size_t>(n)];
    if (info_[id].open) return fail({.kind = K::Cyclic, .offset = at, .index = n});
    out = Placed{id, -1, false};
    return true;
  }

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
    bool pending = true;
    if (!value(depth + 1, &pending, out)) return false;
    if (!pending) return true;  // the value read them itself
    if (!out.fresh || !takes_ivars(tree_[out.id].kind)) {
      return fail_unsupported("instance variables on a value that cannot hold them");
    }
    info_[out.id].open = true;  // its variables may not link back to it
    Ivars extra;
    if (!read_ivars(depth, extra)) return false;
    auto& ivars = tree_[out.id].ivars;
    ivars.insert(ivars.end(), std::make_move_iterator(extra.begin()), std::make_move_iterator(extra.end()));
    return finish(out.id);
  }

  bool value(int depth, bool* ivar_pending, Placed& out) {
    if (depth > kMaxReadDepth) return fail({.kind = K::TooDeep, .offset = pos_});
    const size_t at = pos_;
    uint8_t tag = 0;
    if (!take_byte(tag)) return false;
    switch (tag) {
      case '0':
        out = Placed{shared(Kind::Nil, nil_), -1, false};
        return true;
      case 'T':
        out = Placed{shared(Kind::True, true_), -1, false};
        return true;
      case 'F':
        out = Placed{shared(Kind::False, false_), -1, false};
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
        return read_with_ivars(depth, out);
      default:
        return fail({.kind = K::InvalidTag, .offset = at, .tag = tag});
    }
  }

  std::string_view in_;
  size_t pos_ = 0;
  uint64_t budget_;
  uint64_t materialized_ = 0;
  Tree tree_;
  std::vector<NodeInfo> info_;
  std::vector<NodeId> objects_;
  std::vector<SymbolEntry> symbols_;
  std::optional<NodeId> nil_, true_, false_;
  std::unordered_map<int32_t, NodeId> fixnums_;
  std::optional<ReadError> error_;
};

}  // namespace

Result<Tree, ReadError> read(std::string_view bytes) { return Reader(bytes).run(); }

}  // namespace velk::marshal
