/*
 * Serializes a tree depth first into one output string. After the two version bytes, a central
 * switch writes each node's type byte and body and calls itself for children, so a node held in
 * two places is written twice. Symbols and class or variable names share one table: the first use
 * writes the text and later uses write its number. That number depends on the order of output, so
 * a symbol has to enter the table at the moment it is written.
 */
#include "rvpacker/marshal_writer.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "base/system_text.h"

namespace velk::marshal {
namespace {

// Whether a name needs Ruby's UTF-8 marker: non-ASCII and valid UTF-8.
bool is_non_ascii_utf8(std::string_view s) {
  // The cast matters where char is signed: a byte such as 0xc3 would be negative there and never
  // reach 0x80.
  const bool non_ascii = std::any_of(s.begin(), s.end(), [](char c) { return static_cast<uint8_t>(c) >= 0x80; });
  return non_ascii && is_valid_utf8(s);
}

// Object, Struct and Symbol are absent because they write their ivars inside their own body.
bool writes_ivar_record(Kind kind) {
  switch (kind) {
    case Kind::String:
    case Kind::Regexp:
    case Kind::Array:
    case Kind::Hash:
    case Kind::UserDefined:
    case Kind::UserMarshal:
    case Kind::UserClass:
    case Kind::Extended:
    case Kind::Data:
      return true;
    default:
      return false;
  }
}

class Writer {
 public:
  explicit Writer(const Tree& tree) : tree_(tree) {}

  std::string run() {
    out_.reserve(4096);
    out_.push_back('\x04');
    out_.push_back('\x08');
    if (tree_.root < tree_.nodes.size()) {
      value(tree_.root);
    } else {
      // A root outside the arena, as in an empty tree, gives a document holding nil.
      out_.push_back('0');
    }
    return std::move(out_);
  }

 private:
  void byte(char c) { out_.push_back(c); }

  // Ruby's packed integer (w_long).
  void long_(int64_t x) {
    if (x == 0) {
      byte(0);
    } else if (x > 0 && x < 123) {
      // The offset 5 keeps small values apart from the byte counts used below: 1 is stored as 6
      // and 122 as 127.
      byte(static_cast<char>(x + 5));
    } else if (x < 0 && x > -124) {
      // In the same way -1 is stored as 0xfa and -123 as 0x80, the lowest signed byte.
      byte(static_cast<char>(x - 5));
    } else {
      // Longer values are a count byte and then the value, lowest byte first, with a negative
      // count for negative values. For 256 the bytes are 2, 0, 1; for -257 they are 0xfe (count
      // -2), 0xff, 0xfe. Eight shifts reduce any int64_t to 0 or -1, so the loop leaves through a
      // break with n at most 8 and the buffer holds it.
      char buf[9];
      int n = 1;
      for (; n <= 8; ++n) {
        buf[n] = static_cast<char>(x & 0xff);
        x >>= 8;  // arithmetic: keeps the sign
        if (x == 0) {
          buf[0] = static_cast<char>(n);
          break;
        }
        if (x == -1) {
          buf[0] = static_cast<char>(-n);
          break;
        }
      }
      out_.append(buf, static_cast<size_t>(n) + 1);
    }
  }

  void length(size_t n) { long_(static_cast<int64_t>(n)); }

  void bytes(std::string_view s) {
    length(s.size());
    out_.append(s);
  }

  // True when the symbol was already written, in which case a link went out.
  bool symbol_link(std::string_view name) {
    auto found = symbols_.find(name);
    if (found == symbols_.end()) return false;
    byte(';');
    length(found->second);
    return true;
  }

  // A symbol's number is the count of symbols before it, so the first gets 0.
  void remember_symbol(std::string_view name) { symbols_.emplace(name, static_cast<uint32_t>(symbols_.size())); }

  void name(std::string_view text) {
    if (symbol_link(text)) return;
    const bool utf8 = is_non_ascii_utf8(text);
    if (utf8) byte('I');
    byte(':');
    bytes(text);
    // The name is entered before its marker "E" is written, so "E" takes the next number. Swapping
    // the two would shift the number of every later link.
    remember_symbol(text);
    if (utf8) {
      long_(1);
      // This recursion goes one level only, because "E" is ASCII and needs no marker itself.
      name("E");
      byte('T');
    }
  }

  void symbol(const Node& node) {
    if (symbol_link(node.bytes)) return;
    if (!node.ivars.empty()) byte('I');
    byte(':');
    bytes(node.bytes);
    // As in name(), the symbol takes its number before its ivars, which may bring new symbols of
    // their own.
    remember_symbol(node.bytes);
    if (!node.ivars.empty()) ivars(node);
  }

  void ivars(const Node& node) {
    length(node.ivars.size());
    for (const auto& [ivar_name, id] : node.ivars) {
      name(ivar_name);
      value(id);
    }
  }

  void inner(const Node& node) {
    if (node.items.empty()) {
      // A wrapper without a value still needs one in the output, so nil fills the place.
      byte('0');
    } else {
      value(node.items[0]);
    }
  }

  void value(NodeId id) {
    const Node& node = tree_[id];
    const bool ivar_record = writes_ivar_record(node.kind) && !node.ivars.empty();
    // The 'I' goes before the body and the ivars after it; both depend on the same flag, so
    // neither appears alone.
    if (ivar_record) byte('I');
    switch (node.kind) {
      case Kind::Nil:
        byte('0');
        break;
      case Kind::True:
        byte('T');
        break;
      case Kind::False:
        byte('F');
        break;
      case Kind::Fixnum:
        byte('i');
        long_(node.fixnum);
        break;
      case Kind::Bignum:
        byte('l');
        byte(node.negative ? '-' : '+');
        // The length counts 16-bit words, not bytes. Three bytes give (3 + 1) / 2 = 2 words, and
        // the zero added below completes the second one.
        length((node.bytes.size() + 1) / 2);
        out_.append(node.bytes);
        if (node.bytes.size() % 2 != 0) byte(0);
        break;
      case Kind::Float:
        byte('f');
        bytes(node.bytes);
        break;
      case Kind::String:
        byte('"');
        bytes(node.bytes);
        break;
      case Kind::Symbol:
        symbol(node);
        break;
      case Kind::Regexp:
        byte('/');
        bytes(node.bytes);
        byte(static_cast<char>(node.regexp_options));
        break;
      case Kind::Array:
        byte('[');
        length(node.items.size());
        for (NodeId item : node.items) value(item);
        break;
      case Kind::Hash: {
        byte(node.hash_default ? '}' : '{');
        // Both the count and the loop come from whole pairs, so a key without a value is left out
        // of each.
        const size_t pairs = node.items.size() / 2;
        length(pairs);
        for (size_t i = 0; i < pairs * 2; ++i) value(node.items[i]);
        // The default follows the last pair and is not part of the count; the '}' written above
        // announces it.
        if (node.hash_default) value(*node.hash_default);
        break;
      }
      case Kind::Struct:
      case Kind::Object:
        byte(node.kind == Kind::Object ? 'o' : 'S');
        name(node.class_name);
        ivars(node);
        break;
      case Kind::UserDefined:
        byte('u');
        name(node.class_name);
        bytes(node.bytes);
        break;
      case Kind::UserMarshal:
      case Kind::UserClass:
      case Kind::Extended:
      case Kind::Data:
        byte(node.kind == Kind::UserMarshal ? 'U'
             : node.kind == Kind::UserClass ? 'C'
             : node.kind == Kind::Extended  ? 'e'
                                            : 'd');
        name(node.class_name);
        inner(node);
        break;
      case Kind::Class:
        byte('c');
        bytes(node.bytes);
        break;
      case Kind::Module:
        byte('m');
        bytes(node.bytes);
        break;
    }
    if (ivar_record) ivars(node);
  }

  const Tree& tree_;
  std::string out_;
  // The keys are views into the tree's own strings, so the tree must stay alive and unchanged
  // while the writer runs.
  std::unordered_map<std::string_view, uint32_t> symbols_;
};

}  // namespace

std::string write(const Tree& tree) { return Writer(tree).run(); }

}  // namespace velk::marshal
