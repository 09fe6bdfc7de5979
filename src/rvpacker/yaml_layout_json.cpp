#include "rvpacker/yaml_layout_json.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "base/json_string.h"
#include "rvpacker/yaml_json.h"
#include "rvpacker/yaml_layout_scalars.h"
#include "rvpacker/yaml_left_out.h"
#include "rvpacker/yaml_reader.h"
#include "rvpacker/yaml_scalars.h"

namespace velk::yaml {
namespace {

using layout::is_plain_text;
using layout::read_quoted;

constexpr size_t npos = std::string_view::npos;
// Deeper collections are left to the full reader, which bounds them itself.
constexpr int kMaxLayoutDepth = kMaxDepth / 2;
// libyaml takes a key on its line of at most 1024 characters; the writer writes longer ones otherwise.
constexpr size_t kMaxKeyBytes = 1000;

// The names of one mapping's keys, one list per depth so that their strings are reused.
class Names {
 public:
  void clear() { count_ = 0; }
  void add(std::string name) {
    if (count_ == names_.size()) names_.emplace_back();
    names_[count_++] = std::move(name);
  }
  const std::string& last() const { return names_[count_ - 1]; }

  bool distinct() const {
    if (count_ <= 16) {
      for (size_t i = 0; i < count_; ++i) {
        for (size_t j = i + 1; j < count_; ++j) {
          if (names_[i] == names_[j]) return false;
        }
      }
      return true;
    }
    std::vector<std::string_view> sorted(names_.begin(), names_.begin() + static_cast<std::ptrdiff_t>(count_));
    std::sort(sorted.begin(), sorted.end());
    return std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
  }

 private:
  std::vector<std::string> names_;
  size_t count_ = 0;
};

// A whole number in its shortest digits, the commonest scalar of the files: its JSON is its text
// where a 64-bit integer holds it (18 digits), and so is its name as a key where JavaScript names
// it exactly (15 digits, below 2^53).
constexpr size_t kValueDigits = 18;
constexpr size_t kKeyDigits = 15;

bool is_short_integer(std::string_view s, size_t most_digits) {
  const size_t sign = !s.empty() && s[0] == '-' ? 1 : 0;
  const std::string_view digits = s.substr(sign);
  if (digits.empty() || digits.size() > most_digits) return false;
  // "0" alone: "-0" and "012" read as other digits.
  if (digits[0] == '0') return digits.size() == 1 && sign == 0;
  return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A key read from its line: its name, the bytes it takes through its ':', and whether it is a
// text of those left out (of which this reader passes only plain ones).
struct Key {
  std::string name;
  size_t length = 0;
  bool left_out = false;
  bool quoted = false;
};

class LayoutReader {
 public:
  LayoutReader(std::string_view text, std::span<const std::string> leave_out, JsonTags tags, std::string& out)
      : text_(text), leave_out_(leave_out), tags_(tags), out_(out) {}

  bool document() {
    if (!layout::has_plain_characters(text_)) return false;
    end_ = std::min(text_.find('\n'), text_.size());
    const std::string_view first = line();
    if (first == "---") {
      if (!next() || indent_ != 0 || !root_collection()) return false;
    } else if (first.starts_with("--- ")) {
      if (!node(4, -1, 0, false)) return false;
    } else {
      if (!seek(0) || at_end() || indent_ != 0 || !root_collection()) return false;
    }
    return at_end();
  }

 private:
  // --- Lines: the current one is text_[line_, end_), `indent_` blanks in; -1 at the end.

  std::string_view line() const { return text_.substr(line_, end_ - line_); }
  bool at_end() const { return indent_ < 0; }
  std::string_view rest_at(size_t column) const { return line().substr(column); }

  // Moves to the first line from `at` (a line's start) that is not empty; false for a line of
  // blanks or a document marker, which the layout never has.
  bool seek(size_t at) {
    line_ = at;
    while (line_ < text_.size()) {
      end_ = std::min(text_.find('\n', line_), text_.size());
      if (end_ > line_) break;
      line_ = end_ + 1;
    }
    if (line_ >= text_.size()) {
      line_ = end_ = text_.size();
      indent_ = -1;
      return true;
    }
    const std::string_view l = line();
    const size_t first = l.find_first_not_of(' ');
    if (first == npos || l.starts_with("---") || l.starts_with("...")) return false;
    indent_ = static_cast<int>(first);
    return true;
  }
  bool next() { return seek(end_ + 1); }

  // --- Values

  // The root's block collection, with its tag on a line of its own as the page's YAML library
  // writes it, or with none.
  bool root_collection() {
    const std::string_view s = rest_at(0);
    if (s.starts_with("- ")) return sequence(0, 0);
    if (is_key(s)) return mapping(0, 0, true);
    return s[0] == '!' && s.find(' ') == npos && tagged(0, -1, 0);
  }

  // A value whose text starts at `column` of the current line, in a collection whose own lines
  // stand `parent` blanks in; `depth` collections around it. Only a sequence's entry starts a
  // collection on its own line. Leaves the current line the one after the value.
  bool node(size_t column, int parent, int depth, bool collection_here) {
    const std::string_view s = rest_at(column);
    if (s.empty() || s[0] == ' ') return false;
    if (is_key(s)) return collection_here && mapping(column, depth, true);
    if (s[0] == '!') return tagged(column, parent, depth);
    if (s == "[]" || s == "{}") {
      if (depth >= kMaxLayoutDepth) return false;
      out_ += s;
      return next();
    }
    if (s.starts_with("- ")) return collection_here && sequence(column, depth);
    return scalar(s, false) && next();
  }

  // A tag, then a scalar or an empty collection on its line, or a block collection below it.
  // Without tags, the tag is read past; a "!!float" one is left to the full reader.
  bool tagged(size_t column, int parent, int depth) {
    const std::string_view s = rest_at(column);
    const size_t blank = s.find(' ');
    const std::string_view tag = s.substr(0, blank);
    if (!layout::is_layout_tag(tag) || depth >= kMaxLayoutDepth) return false;
    const bool kept = tags_ == JsonTags::kKept;
    if (!kept && tag == "!!float") return false;
    if (kept) open_tagged_json(out_, tag);
    if (blank == npos) {
      if (!next() || at_end() || indent_ <= parent) return false;
      const auto inner = static_cast<size_t>(indent_);
      const std::string_view below = rest_at(inner);
      if (below.starts_with("- ")) {
        if (kept) append_inner_key(out_);
        if (!sequence(inner, depth)) return false;
      } else if (!is_key(below) || !mapping(inner, depth, !kept)) {
        return false;
      }
      if (kept) out_ += '}';
      return true;
    }
    const std::string_view value = s.substr(blank + 1);
    if (value == "{}") {
      // With its tag, an empty mapping is the tag's object alone.
      if (!kept) out_ += value;
    } else {
      if (kept) append_inner_key(out_);
      if (value == "[]") {
        out_ += value;
      } else if (value.empty() || !scalar(value, true)) {
        return false;
      }
    }
    if (kept) out_ += '}';
    return next();
  }

  // A scalar that takes the rest of the line; a plain one resolved unless it is tagged.
  bool scalar(std::string_view s, bool tagged) {
    if (s[0] == '"' || s[0] == '\'') {
      const auto length = read_quoted(s, text_scratch_);
      if (length != s.size()) return false;
      append_json_string(out_, text_scratch_);
      return true;
    }
    if (!is_plain_text(s)) return false;
    if (!tagged && is_short_integer(s, kValueDigits)) {
      out_ += s;
      return true;
    }
    if (!tagged) {
      if (const auto other = resolve_plain_other(s)) return append_value_json(out_, *other, tags_).ok();
    }
    append_json_string(out_, s);
    return true;
  }

  // The entries of a block mapping whose keys stand `column` blanks in, from the current line.
  // In a tagged value (`braces` false) each entry follows the tag's own JSON after a comma.
  bool mapping(size_t column, int depth, bool braces) {
    if (depth >= kMaxLayoutDepth) return false;
    if (names_.size() <= static_cast<size_t>(depth)) names_.resize(static_cast<size_t>(depth) + 1);
    Names& names = names_[static_cast<size_t>(depth)];
    names.clear();
    if (braces) out_ += '{';
    bool comma = !braces;
    for (;;) {
      if (!entry(column, depth, names, comma)) return false;
      if (at_end() || indent_ < static_cast<int>(column)) break;
      if (indent_ > static_cast<int>(column)) return false;
    }
    if (!names.distinct()) return false;
    if (braces) out_ += '}';
    return true;
  }

  bool entry(size_t column, int depth, Names& names, bool& comma) {
    Key key;
    if (!read_key(rest_at(column), depth == 0, key)) return false;
    names.add(std::move(key.name));
    if (key.left_out) return !key.quoted && skip_left_out();
    if (comma) out_ += ',';
    comma = true;
    append_json_string(out_, names.last());
    out_ += ':';
    const size_t after = column + key.length;
    if (after == line().size()) return value_below(column, depth + 1);
    return line()[after] == ' ' && node(after + 1, static_cast<int>(column), depth + 1, false);
  }

  // A key's value on the lines below it: a block collection further in, a sequence at the
  // key's own column, or else nothing (null).
  bool value_below(size_t column, int depth) {
    if (!next()) return false;
    if (!at_end() && indent_ > static_cast<int>(column)) {
      const auto inner = static_cast<size_t>(indent_);
      const std::string_view s = rest_at(inner);
      if (s.starts_with("- ")) return sequence(inner, depth);
      return is_key(s) && mapping(inner, depth, true);
    }
    if (!at_end() && indent_ == static_cast<int>(column) && rest_at(column).starts_with("- ")) {
      return sequence(column, depth);
    }
    out_ += "null";
    return true;
  }

  // A block sequence whose "- " stand `column` blanks in, from the current line.
  bool sequence(size_t column, int depth) {
    if (depth >= kMaxLayoutDepth) return false;
    out_ += '[';
    for (bool first = true;; first = false) {
      if (!first) out_ += ',';
      if (!node(column + 2, static_cast<int>(column), depth + 1, true)) return false;
      if (at_end() || indent_ < static_cast<int>(column)) break;
      if (indent_ > static_cast<int>(column)) return false;
      if (!rest_at(column).starts_with("- ")) break;
    }
    out_ += ']';
    return true;
  }

  // A left-out root entry: passed only as a Table in the writer's layout, read past by lines.
  bool skip_left_out() {
    if (end_ >= text_.size()) return false;
    const auto end = left_out_table_end(text_, line(), end_ + 1, leave_out_);
    return end && seek(*end);
  }

  // --- Keys

  bool is_key(std::string_view s) {
    if (s[0] == '!') {
      const size_t blank = s.find(' ');
      return blank != npos && blank + 1 < s.size() && is_key(s.substr(blank + 1));
    }
    if (s[0] == '"' || s[0] == '\'') {
      const auto length = read_quoted(s, text_scratch_);
      return length && *length < s.size() && s[*length] == ':';
    }
    return layout::plain_key_end(s) != npos;
  }

  bool is_left_out(std::string_view text) const {
    return std::find(leave_out_.begin(), leave_out_.end(), text) != leave_out_.end();
  }

  // A key: plain or quoted, with a tag in front or none. A tagged key's name is its text, and
  // no tagged key is left out.
  bool read_key(std::string_view s, bool root, Key& key) {
    size_t tag_length = 0;
    if (s[0] == '!') {
      tag_length = s.find(' ');
      if (tag_length == npos || !layout::is_layout_tag(s.substr(0, tag_length))) return false;
      s = s.substr(++tag_length);
      if (s.empty()) return false;
    }
    const bool tagged = tag_length > 0;
    size_t colon = 0;
    if (s[0] == '"' || s[0] == '\'') {
      const auto length = read_quoted(s, text_scratch_);
      if (!length || *length >= s.size() || s[*length] != ':') return false;
      colon = *length;
      key.name = text_key_name(text_scratch_, tags_);
      key.left_out = root && !tagged && is_left_out(text_scratch_);
      key.quoted = true;
    } else {
      colon = layout::plain_key_end(s);
      if (colon == npos) return false;
      const std::string_view text = s.substr(0, colon);
      if (!is_plain_text(text)) return false;
      if (!tagged && is_short_integer(text, kKeyDigits)) {
        key.name = text;
      } else if (const auto other = tagged ? std::nullopt : resolve_plain_other(text)) {
        auto name = key_name(*other, tags_);
        if (!name) return false;
        key.name = std::move(name).value();
      } else {
        key.name = text_key_name(text, tags_);
        key.left_out = root && !tagged && is_left_out(text);
      }
    }
    if (tag_length + colon > kMaxKeyBytes || (colon + 1 < s.size() && s[colon + 1] != ' ')) return false;
    key.length = tag_length + colon + 1;
    return true;
  }

  std::string_view text_;
  std::span<const std::string> leave_out_;
  JsonTags tags_;
  std::string& out_;
  size_t line_ = 0;
  size_t end_ = 0;
  int indent_ = 0;
  std::string text_scratch_;
  std::deque<Names> names_;
};

}  // namespace

bool append_layout_json(std::string& out, std::string_view text, std::span<const std::string> leave_out_root_keys,
                        JsonTags tags) {
  const size_t start = out.size();
  if (LayoutReader(text, leave_out_root_keys, tags, out).document()) return true;
  out.resize(start);
  return false;
}

}  // namespace velk::yaml
