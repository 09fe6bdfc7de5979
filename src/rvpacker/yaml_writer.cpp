#include "rvpacker/yaml_writer.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "base/utf8.h"
#include "rvpacker/yaml_reader.h"

namespace velk::yaml {
namespace {

// Keys longer than this are written in the "? " form: readers refuse implicit
// keys beyond 1024 characters.
constexpr size_t kMaxImplicitKey = 1000;

enum class Slot {
  Root,      // after "---"
  MapValue,  // after "key:"; a block collection goes on the next lines
  Compact,   // after "-", "?" or ":"; an untagged block collection starts on the same line
};

// Characters that readers take as line breaks, byte order marks or non-characters:
// always escaped, so a double-quoted string keeps them exactly.
bool must_escape(uint32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || c == 0xFEFF || c == 0xFFFE ||
         c == 0xFFFF;
}

// White space other than the blank, which some readers trim from the ends of a plain scalar.
bool is_other_space(uint32_t c) {
  return c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool is_ascii_letter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(unsigned char c) { return c >= '0' && c <= '9'; }

// Words that some reader (YAML 1.1 or 1.2) takes as null or a boolean, in any letter case.
// "y" and "n" stay plain: none of the readers of these files takes them as booleans,
// and they are the keys of every Table.
bool is_reserved_word(std::string_view s) {
  if (s.size() > 5) return false;
  char lower[5];
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    lower[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  std::string_view w(lower, s.size());
  return w == "null" || w == "true" || w == "false" || w == "yes" || w == "no" || w == "on" || w == "off";
}

// A string starting with a digit stays plain only when it is made of letters,
// digits and inner blanks with at least one blank (Table rows, "1F Hall"):
// no reader takes such a text as a number, a date or a time.
bool is_plain_digit_text(std::string_view s) {
  bool blank = false;
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == ' ') {
      blank = true;
    } else if (!is_ascii_letter(c) && !is_ascii_digit(c)) {
      return false;
    }
  }
  return blank && s.back() != ' ';
}

enum class StringForm { Plain, Quoted, Invalid };

// Plain only when every reader gives back the same string: no indicator at the
// start, nothing that reads as another type, no ": " or " #", no blanks at the
// ends, nothing that must be escaped.
StringForm string_form(std::string_view s, size_t* invalid_at) {
  bool plain = !s.empty();
  if (plain) {
    const auto first = static_cast<unsigned char>(s[0]);
    if (is_ascii_digit(first)) {
      // Such a text holds only ASCII letters, digits and blanks: nothing else to check.
      if (is_plain_digit_text(s)) return StringForm::Plain;
      plain = false;
    } else if (first < 0x80) {
      plain = is_ascii_letter(first) || first == '_' || first == '$' || first == '(' || first == ')' || first == '/' ||
              first == ';' || first == '\\' || first == '^';
      if (plain && is_ascii_letter(first)) plain = !is_reserved_word(s);
    }
    if (s.back() == ' ' || s.back() == ':') plain = false;
  }
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      if (b < 0x20 || b == 0x7F) plain = false;
      if (b == ':' && i + 1 < s.size() && s[i + 1] == ' ') plain = false;
      if (b == '#' && i > 0 && s[i - 1] == ' ') plain = false;
      ++i;
      continue;
    }
    Utf8Char c = decode_utf8(s, i);
    if (c.length == 0) {
      *invalid_at = i;
      return StringForm::Invalid;
    }
    if (must_escape(c.code)) plain = false;
    if (is_other_space(c.code) && (i == 0 || i + c.length == s.size())) plain = false;
    i += c.length;
  }
  return plain ? StringForm::Plain : StringForm::Quoted;
}

const char kHex[] = "0123456789ABCDEF";

void append_quoted(std::string& out, std::string_view s) {
  out += '"';
  size_t run = 0;  // start of the bytes copied as they are
  auto flush = [&](size_t i) { out.append(s.data() + run, i - run); };
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b >= 0x20 && b < 0x7F && b != '"' && b != '\\') {
      ++i;
      continue;
    }
    Utf8Char c = b < 0x80 ? Utf8Char{b, 1, 0} : decode_utf8(s, i);
    if (b >= 0x80 && !must_escape(c.code)) {
      i += c.length;
      continue;
    }
    flush(i);
    switch (c.code) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case 0x00:
        out += "\\0";
        break;
      case 0x07:
        out += "\\a";
        break;
      case 0x08:
        out += "\\b";
        break;
      case 0x09:
        out += "\\t";
        break;
      case 0x0A:
        out += "\\n";
        break;
      case 0x0B:
        out += "\\v";
        break;
      case 0x0C:
        out += "\\f";
        break;
      case 0x0D:
        out += "\\r";
        break;
      case 0x1B:
        out += "\\e";
        break;
      default:
        if (c.code <= 0xFF) {
          out += "\\x";
          out += kHex[c.code >> 4];
          out += kHex[c.code & 0xF];
        } else {
          out += "\\u";
          for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c.code >> shift) & 0xF];
        }
    }
    i += c.length;
    run = i;
  }
  flush(s.size());
  out += '"';
}

// Shortest text that reads back as the same double, always with a point or an
// exponent (and a signed exponent), so that every reader takes it as a float.
void append_float(std::string& out, double d) {
  if (std::isnan(d)) {
    out += ".nan";
    return;
  }
  if (std::isinf(d)) {
    out += d > 0 ? ".inf" : "-.inf";
    return;
  }
  char buf[64];
  auto result = std::to_chars(buf, buf + sizeof buf, d);
  std::string_view text(buf, static_cast<size_t>(result.ptr - buf));
  const size_t e = text.find('e');
  std::string_view mantissa = text.substr(0, e);
  out += mantissa;
  if (mantissa.find('.') == std::string_view::npos) out += ".0";
  if (e != std::string_view::npos) out += text.substr(e);
}

// Tag characters written as they are; every other byte is percent-encoded,
// which readers decode back into the same text.
bool is_tag_char(unsigned char c) {
  if (is_ascii_letter(c) || is_ascii_digit(c)) return true;
  switch (c) {
    case '-':
    case ';':
    case '/':
    case '?':
    case ':':
    case '@':
    case '&':
    case '=':
    case '+':
    case '$':
    case '_':
    case '.':
    case '~':
    case '*':
    case '\'':
    case '(':
    case ')':
      return true;
    default:
      return false;
  }
}

void append_tag_text(std::string& out, std::string_view s, bool verbatim = false) {
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (is_tag_char(c) || (verbatim && c == '!')) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
}

// The standard tags that the reader resolves away: a tag of that text can only
// have been written verbatim, and must be written so again to survive.
bool is_core_tag_name(std::string_view name) {
  return name == "str" || name == "int" || name == "float" || name == "bool" || name == "null" || name == "binary" ||
         name == "seq" || name == "map";
}

bool is_scalar(const Value& v) { return !v.is<Sequence>() && !v.is<Mapping>() && !v.is<Tagged>(); }

bool is_empty_collection(const Value& v) {
  if (const auto* s = v.get<Sequence>()) return s->empty();
  if (const auto* m = v.get<Mapping>()) return m->empty();
  return false;
}

const Value& tagged_inner(const Tagged& t) {
  static const Value kNull;
  return t.inner ? *t.inner : kNull;
}

// Rough size of the text, so that the output is allocated once: growing a text
// of megabytes step by step costs more than writing it.
size_t estimated_size(const Value& v, size_t indent) {
  if (const auto* s = v.get<std::string>()) return s->size() + 3;
  if (const auto* seq = v.get<Sequence>()) {
    size_t n = 3;
    for (const Value& item : *seq) n += indent + 2 + estimated_size(item, indent + 2);
    return n;
  }
  if (const auto* m = v.get<Mapping>()) {
    size_t n = 3;
    for (const auto& [key, item] : m->entries())
      n += indent + 2 + estimated_size(key, 0) + estimated_size(item, indent + 2);
    return n;
  }
  if (const auto* t = v.get<Tagged>()) return t->tag.size() + 2 + estimated_size(tagged_inner(*t), indent);
  return 8;
}

class Writer {
 public:
  Result<std::string> document(const Value& root) {
    const size_t estimate = estimated_size(root, 0);
    out_.reserve(estimate + estimate / 8 + 16);
    out_ = "---";
    if (!value(root, 0, Slot::Root, 0)) return fail(std::move(error_));
    return std::move(out_);
  }

 private:
  // Writes the value that follows an indicator on the current line, through the
  // end of its last line. `indent` is the column of a block collection below it;
  // `depth` is the number of collections around it.
  bool value(const Value& v, int indent, Slot slot, int depth) {
    if (const auto* t = v.get<Tagged>()) {
      const Value& inner = tagged_inner(*t);
      if (inner.is<Tagged>()) return error("a tag around another tagged value cannot be written");
      out_ += ' ';
      if (!tag(t->tag)) return false;
      if (is_scalar(inner) || is_empty_collection(inner)) return inline_value(inner, depth);
      out_ += '\n';
      return block(inner, indent, false, depth + 1);
    }
    if (is_scalar(v) || is_empty_collection(v)) return inline_value(v, depth);
    if (slot == Slot::Compact) {
      out_ += ' ';
      return block(v, indent, true, depth + 1);
    }
    out_ += '\n';
    return block(v, indent, false, depth + 1);
  }

  bool inline_value(const Value& v, int depth) {
    out_ += ' ';
    if (is_empty_collection(v)) {
      if (depth + 1 > kMaxDepth) return too_deep();
      out_ += v.is<Sequence>() ? "[]" : "{}";
    } else if (!scalar(v)) {
      return false;
    }
    out_ += '\n';
    return true;
  }

  // A non-empty sequence or mapping at `depth` (1 for the root).
  bool block(const Value& v, int indent, bool inline_first, int depth) {
    if (depth > kMaxDepth) return too_deep();
    bool first = true;
    if (const auto* seq = v.get<Sequence>()) {
      for (const Value& item : *seq) {
        if (!first || !inline_first) pad(indent);
        first = false;
        out_ += '-';
        if (!value(item, indent + 2, Slot::Compact, depth)) return false;
      }
      return true;
    }
    for (const auto& [key, item] : v.get<Mapping>()->entries()) {
      if (!first || !inline_first) pad(indent);
      first = false;
      if (!entry(key, item, indent, depth)) return false;
    }
    return true;
  }

  bool entry(const Value& key, const Value& item, int indent, int depth) {
    const Value* key_scalar = &key;
    const Tagged* key_tag = key.get<Tagged>();
    if (key_tag) key_scalar = &tagged_inner(*key_tag);
    if (is_scalar(*key_scalar)) {
      const size_t start = out_.size();
      if (key_tag) {
        if (!tag(key_tag->tag)) return false;
        out_ += ' ';
      }
      if (!scalar(*key_scalar)) return false;
      if (out_.size() - start <= kMaxImplicitKey) {
        out_ += ':';
        return value(item, indent + 2, Slot::MapValue, depth);
      }
      out_.resize(start);
    }
    out_ += '?';
    if (!value(key, indent + 2, Slot::Compact, depth)) return false;
    pad(indent);
    out_ += ':';
    return value(item, indent + 2, Slot::Compact, depth);
  }

  bool scalar(const Value& v) {
    char buf[32];
    if (v.is<Null>()) {
      out_ += "null";
    } else if (const auto* b = v.get<bool>()) {
      out_ += *b ? "true" : "false";
    } else if (const auto* u = v.get<uint64_t>()) {
      out_.append(buf, std::to_chars(buf, buf + sizeof buf, *u).ptr);
    } else if (const auto* n = v.get<NegInt>()) {
      out_.append(buf, std::to_chars(buf, buf + sizeof buf, n->value).ptr);
    } else if (const auto* d = v.get<double>()) {
      append_float(out_, *d);
    } else if (const auto* s = v.get<std::string>()) {
      size_t invalid_at = 0;
      switch (string_form(*s, &invalid_at)) {
        case StringForm::Plain:
          out_ += *s;
          break;
        case StringForm::Quoted:
          append_quoted(out_, *s);
          break;
        case StringForm::Invalid:
          return error("a string is not valid UTF-8 (byte " + std::to_string(invalid_at) + ")");
      }
    }
    return true;
  }

  // A tag as written, once per tag: a file repeats a few dozen of them many thousand times.
  bool tag(const Tag& t) {
    const void* identity = t.identity();
    if (identity) {
      if (auto it = written_tags_.find(identity); it != written_tags_.end()) {
        out_ += it->second;
        return true;
      }
    }
    const size_t start = out_.size();
    if (!tag(t.text())) return false;
    if (identity) written_tags_.emplace(identity, out_.substr(start));
    return true;
  }

  bool tag(std::string_view t) {
    if (t.empty()) return error("an empty tag cannot be written");
    for (size_t i = 0; i < t.size();) {
      Utf8Char c = decode_utf8(t, i);
      if (c.length == 0) return error("a tag is not valid UTF-8");
      i += c.length;
    }
    if (t == "!") {
      out_ += '!';
    } else if (t.size() > 2 && t.substr(0, 2) == "!!" && !is_core_tag_name(t.substr(2))) {
      out_ += "!!";
      append_tag_text(out_, t.substr(2));
    } else if (t.size() > 1 && t[0] == '!') {
      out_ += '!';
      append_tag_text(out_, t.substr(1));
    } else {
      out_ += "!<";
      append_tag_text(out_, t, true);
      out_ += '>';
    }
    return true;
  }

  void pad(int indent) { out_.append(static_cast<size_t>(indent), ' '); }

  bool too_deep() { return error("nesting deeper than " + std::to_string(kMaxDepth) + " levels cannot be written"); }

  bool error(std::string text) {
    error_ = std::move(text);
    return false;
  }

  std::string out_;
  std::string error_;
  std::unordered_map<const void*, std::string> written_tags_;
};

}  // namespace

Result<std::string> write_document(const Value& value) { return Writer().document(value); }

}  // namespace velk::yaml
