/*
 * Turns the text of one YAML document into a Value by pulling libyaml's events one at a time and
 * keeping a stack of the collections still open. Scalars, aliases and closed collections all go
 * through one delivery step, which records an anchor if there is one and then hands the value to
 * the innermost open collection, or makes it the root. Values of left-out root keys are skipped as
 * events and stand as null until the end. If a skipped value holds an anchor, that pass is given
 * up and the given text is parsed again in full.
 */
#include "rvpacker/yaml_reader.h"

#include <yaml.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "rvpacker/yaml_left_out.h"
#include "rvpacker/yaml_scalars.h"
#include "rvpacker/yaml_swaps.h"

namespace velk::yaml {
namespace {

// libyaml expands the `!!` shorthand to this prefix before an event arrives, so `!!int` is seen
// here as `tag:yaml.org,2002:int`.
constexpr std::string_view kStandardPrefix = "tag:yaml.org,2002:";

// Anchored copies and alias expansions together may add at most this much
// (one unit per node plus one per string byte). Engine data and the page never
// use aliases; this leaves room for hand-written ones and stops "billion laughs".
constexpr uint64_t kMaxAliasCost = uint64_t{1} << 22;

// A tagged value remembers where it starts; other values need no place.
void place(Value& value, const yaml_mark_t& mark) {
  if (auto* tagged = value.get<Tagged>()) {
    // libyaml counts lines and columns from 0; the stored ones start at 1, like those in the error
    // texts.
    tagged->line = static_cast<uint32_t>(mark.line + 1);
    tagged->column = static_cast<uint32_t>(mark.column + 1);
  }
}

std::string at(const yaml_mark_t& mark) {
  return "line " + std::to_string(mark.line + 1) + ", column " + std::to_string(mark.column + 1);
}

std::string short_tag(std::string_view tag) {
  if (tag.substr(0, kStandardPrefix.size()) == kStandardPrefix)
    return "!!" + std::string(tag.substr(kStandardPrefix.size()));
  return std::string(tag);
}

// --- libyaml wrappers ---

class Parser {
 public:
  explicit Parser(std::string_view text) {
    ok_ = yaml_parser_initialize(&parser_) != 0;
    if (ok_) {
      // libyaml keeps this pointer and copies nothing up front, so the text must outlive the
      // parser.
      yaml_parser_set_input_string(&parser_, reinterpret_cast<const unsigned char*>(text.data()), text.size());
      yaml_parser_set_encoding(&parser_, YAML_UTF8_ENCODING);
    }
  }
  ~Parser() {
    if (ok_) yaml_parser_delete(&parser_);
  }
  // Once its input is a string, the libyaml struct holds a pointer to itself besides the buffers
  // it owns, so a copy would read through the wrong object and free the buffers twice.
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  bool initialized() const { return ok_; }
  bool next(yaml_event_t* event) { return yaml_parser_parse(&parser_, event) != 0; }

  std::string error_text() const {
    const char* problem = parser_.problem ? parser_.problem : "unknown error";
    if (parser_.error == YAML_MEMORY_ERROR) return "out of memory while parsing YAML";
    // A reader error comes from decoding the bytes, so it is placed by a byte offset counted from
    // 0 instead of a line and column.
    if (parser_.error == YAML_READER_ERROR) {
      return std::string(problem) + " at byte " + std::to_string(parser_.problem_offset);
    }
    std::string text = std::string(problem) + " at " + at(parser_.problem_mark);
    // The context is what libyaml was in the middle of and where that began. For an unclosed quote
    // the problem lies at the end of the text, and this part points to the opening quote.
    if (parser_.context) text += " (" + std::string(parser_.context) + " at " + at(parser_.context_mark) + ")";
    return text;
  }

 private:
  yaml_parser_t parser_{};
  bool ok_ = false;
};

// Owns at most one libyaml event. `reset` frees the held one and lends out the storage;
// `mark_filled` must follow a successful parse, or the new event's memory would not be freed.
class Event {
 public:
  Event() = default;
  ~Event() { clear(); }
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  yaml_event_t* reset() {
    clear();
    return &event_;
  }
  void mark_filled() { filled_ = true; }
  const yaml_event_t& operator*() const { return event_; }
  const yaml_event_t* operator->() const { return &event_; }

 private:
  void clear() {
    if (filled_) yaml_event_delete(&event_);
    filled_ = false;
  }
  yaml_event_t event_{};
  bool filled_ = false;
};

// --- Building values from events ---

struct Built {
  Value value;
  uint64_t cost = 1;  // nodes plus string bytes
  // 0 for a scalar, 1 for `[]`, and one more than the deepest child for other collections.
  int depth = 0;      // collection levels
};

// What an alias copies. Cost and depth were measured when the anchored node was finished, so an
// alias can be checked against the limits without walking the value.
struct Anchored {
  Value value;
  uint64_t cost;
  int depth;
};

// A collection whose end event has not come yet; `is_mapping` says which of `sequence` and
// `mapping` is being filled.
struct Frame {
  bool is_mapping = false;
  std::optional<std::string> tag;
  std::string anchor;
  Sequence sequence;
  Mapping mapping;
  // Set between a key and its value. libyaml sends both as successive nodes, and this is what
  // tells them apart.
  std::optional<Value> key;
  // Kept because a duplicate key is noticed after its value has arrived, when the current event is
  // already past the key.
  yaml_mark_t key_mark{};
  yaml_mark_t start_mark{};
  // Starts at 1 for the collection itself, and each child adds its own: `[1, {b: 2}]` costs 1 + 2
  // + (1 + 2 + 2) = 8.
  uint64_t cost = 1;
  int child_depth = 0;
};

// Its calls must follow the order of libyaml's events: `end` pops a frame without looking whether
// one is open, and relies on the parser to pair each end with a start.
class Builder {
 public:
  explicit Builder(bool swapped) : swapped_(swapped) {}

  Result<Ok> scalar(const yaml_event_t& e) {
    const auto& s = e.data.scalar;
    // Built from pointer and length, since the escape `\0` can put a NUL inside a scalar.
    std::string text(reinterpret_cast<const char*>(s.value), s.length);
    if (swapped_) restore_swapped(text);
    // Taken here because `text` is moved from in each branch below.
    const uint64_t cost = 1 + text.size();
    Value value;
    if (!s.tag) {
      value = s.style == YAML_PLAIN_SCALAR_STYLE ? resolve_plain(std::move(text)) : Value(std::move(text));
    } else {
      std::string_view tag(reinterpret_cast<const char*>(s.tag));
      if (tag.substr(0, kStandardPrefix.size()) == kStandardPrefix) {
        // The scalar's style is not looked at here, so `!!int "12"` gives a number although the
        // text is quoted.
        auto resolved = standard_scalar(tag.substr(kStandardPrefix.size()), std::move(text));
        if (!resolved) return fail(resolved.take_error() + " at " + at(e.start_mark));
        value = std::move(resolved).value();
      } else {
        value = Value::tagged(shared_tag(std::string(tag)), Value(std::move(text)));
      }
      place(value, e.start_mark);
    }
    return deliver(Built{std::move(value), cost, 0}, anchor_of(s.anchor), e.start_mark);
  }

  Result<Ok> alias(const yaml_event_t& e) {
    std::string name(reinterpret_cast<const char*>(e.data.alias.anchor));
    auto it = anchors_.find(name);
    // An anchor is recorded when its node is complete, so the alias in `&a [*a]` finds nothing and
    // no cycle can form.
    if (it == anchors_.end()) return fail("unknown alias *" + name + " at " + at(e.start_mark));
    const Anchored& a = it->second;
    // Counts the copied levels as if they were opened here: 101 open collections and a copied
    // depth of 200 make 301, which is over 256.
    if (static_cast<int>(stack_.size()) + a.depth > kMaxDepth) {
      return fail("nesting deeper than " + std::to_string(kMaxDepth) + " levels at " + at(e.start_mark));
    }
    if (auto charged = charge(a.cost, e.start_mark); !charged) return charged;
    aliased_ = true;
    // The copy passes its full cost and depth on to its parent, so an anchor around aliases is
    // charged for everything they expand to.
    return deliver(Built{a.value, a.cost, a.depth}, "", e.start_mark);
  }

  Result<Ok> start(const yaml_event_t& e, bool is_mapping) {
    // With 256 collections already open, this one would be the 257th.
    if (static_cast<int>(stack_.size()) >= kMaxDepth) {
      return fail("nesting deeper than " + std::to_string(kMaxDepth) + " levels at " + at(e.start_mark));
    }
    const yaml_char_t* raw_tag = is_mapping ? e.data.mapping_start.tag : e.data.sequence_start.tag;
    const yaml_char_t* raw_anchor = is_mapping ? e.data.mapping_start.anchor : e.data.sequence_start.anchor;
    Frame frame;
    frame.is_mapping = is_mapping;
    frame.start_mark = e.start_mark;
    frame.anchor = anchor_of(raw_anchor);
    if (raw_tag) {
      std::string_view tag(reinterpret_cast<const char*>(raw_tag));
      if (tag.substr(0, kStandardPrefix.size()) == kStandardPrefix) {
        std::string_view name = tag.substr(kStandardPrefix.size());
        // The tag must agree with the kind of collection. `frame.tag` then stays unset, so `end`
        // wraps nothing around the value.
        if (name == "map" || name == "seq") {
          if ((name == "map") != is_mapping) {
            return fail("tag !!" + std::string(name) + " on a " + (is_mapping ? "mapping" : "sequence") + " at " +
                        at(e.start_mark));
          }
        } else if (name == "str" || name == "int" || name == "float" || name == "bool" || name == "null" ||
                   name == "binary") {
          return fail("tag !!" + std::string(name) + " on a " + (is_mapping ? "mapping" : "sequence") + " at " +
                      at(e.start_mark));
        } else {
          frame.tag = short_tag(tag);
        }
      } else {
        frame.tag = std::string(tag);
      }
    }
    stack_.push_back(std::move(frame));
    return Ok{};
  }

  Result<Ok> end(const yaml_event_t& e) {
    Frame frame = std::move(stack_.back());
    stack_.pop_back();
    Value value = frame.is_mapping ? Value(std::move(frame.mapping)) : Value(std::move(frame.sequence));
    if (frame.tag) {
      value = Value::tagged(shared_tag(std::move(*frame.tag)), std::move(value));
      // The start was saved in the frame because the end event's mark is where the collection
      // closes.
      place(value, frame.start_mark);
    }
    return deliver(Built{std::move(value), frame.cost, frame.child_depth + 1}, frame.anchor, e.start_mark);
  }

  bool has_root() const { return root_.has_value(); }
  bool aliased() const { return aliased_; }
  // Call once a document has ended: the root is taken without checking that there is one.
  Value take_root() { return std::move(*root_); }

  // Whether the value about to come belongs to a root key that is left out.
  bool leaves_out_next(std::span<const std::string> keys) const {
    // One open frame, a mapping with its key waiting, means that the next event begins a root
    // entry's value. The same key deeper down has more frames above the root and does not match.
    if (keys.empty() || stack_.size() != 1 || !stack_.back().is_mapping || !stack_.back().key) return false;
    const auto* name = stack_.back().key->get<std::string>();
    return name && std::find(keys.begin(), keys.end(), *name) != keys.end();
  }

  // The left-out value stands as null until the end, so that a second entry of its key is still
  // refused; `drop_left_out` then takes them away.
  Result<Ok> deliver_left_out(const yaml_mark_t& mark) { return deliver(Built{Value(Null{}), 1, 0}, "", mark); }

 private:
  static std::string anchor_of(const yaml_char_t* anchor) {
    return anchor ? std::string(reinterpret_cast<const char*>(anchor)) : std::string();
  }

  // One tag per text in a document, shared by every value that carries it.
  Tag shared_tag(std::string text) {
    // The entry is made with an empty Tag and then filled from the map's own key, because `text`
    // has been moved from.
    auto [it, added] = tags_.try_emplace(std::move(text));
    if (added) it->second = Tag(it->first);
    return it->second;
  }

  // One running total for the document: `a: &x [1, {b: 2}]` followed by one `*x` adds 8 for the
  // anchored copy and 8 for the alias.
  Result<Ok> charge(uint64_t cost, const yaml_mark_t& mark) {
    alias_cost_ += cost;
    if (alias_cost_ > kMaxAliasCost) return fail("aliases expand beyond the size limit at " + at(mark));
    return Ok{};
  }

  // The anchor is handled first, since the value is moved away into its parent or the root
  // afterwards.
  Result<Ok> deliver(Built built, const std::string& anchor, const yaml_mark_t& mark) {
    if (!anchor.empty()) {
      if (auto charged = charge(built.cost, mark); !charged) return charged;
      // An anchor name may be used again; aliases after this point get the newer value.
      anchors_.insert_or_assign(anchor, Anchored{built.value, built.cost, built.depth});
    }
    if (stack_.empty()) {
      root_ = std::move(built.value);
      return Ok{};
    }
    Frame& parent = stack_.back();
    parent.cost += built.cost;
    parent.child_depth = std::max(parent.child_depth, built.depth);
    if (!parent.is_mapping) {
      parent.sequence.push_back(std::move(built.value));
      return Ok{};
    }
    if (!parent.key) {
      parent.key = std::move(built.value);
      parent.key_mark = mark;
      return Ok{};
    }
    if (!parent.mapping.try_insert(std::move(*parent.key), std::move(built.value))) {
      return fail("duplicate mapping key at " + at(parent.key_mark));
    }
    // Moving from the key leaves the optional set. Without the reset the next key would be taken
    // for a value.
    parent.key.reset();
    return Ok{};
  }

  std::vector<Frame> stack_;
  std::unordered_map<std::string, Tag> tags_;
  std::unordered_map<std::string, Anchored> anchors_;
  std::optional<Value> root_;
  uint64_t alias_cost_ = 0;
  bool aliased_ = false;
  bool swapped_;
};

// Frees the event held before, so nothing may point into it across this call.
Result<Ok> read_event(Parser& parser, Event& event) {
  if (!parser.next(event.reset())) return fail(parser.error_text());
  event.mark_filled();
  return Ok{};
}

bool has_anchor(const yaml_event_t& e) {
  switch (e.type) {
    case YAML_SCALAR_EVENT:
      return e.data.scalar.anchor != nullptr;
    case YAML_SEQUENCE_START_EVENT:
      return e.data.sequence_start.anchor != nullptr;
    case YAML_MAPPING_START_EVENT:
      return e.data.mapping_start.anchor != nullptr;
    default:
      return false;
  }
}

// Reads past one value, its first event already read. False when it holds an anchor, which a
// later alias may name: the document is then read again in full.
Result<bool> read_past_value(Parser& parser, Event& event) {
  // A scalar or an alias leaves this at 0 and ends the loop at once. For `[1, {a: 2}]` it runs 1,
  // 1, 2, 2, 2, 1, 0.
  int depth = 0;
  for (;;) {
    if (has_anchor(*event)) return false;
    if (event->type == YAML_SEQUENCE_START_EVENT || event->type == YAML_MAPPING_START_EVENT) ++depth;
    if (event->type == YAML_SEQUENCE_END_EVENT || event->type == YAML_MAPPING_END_EVENT) --depth;
    if (depth == 0) return true;
    if (auto r = read_event(parser, event); !r) return fail(r.take_error());
  }
}

void drop_left_out(Value& root, std::span<const std::string> keys) {
  if (auto* mapping = root.untagged().get<Mapping>()) {
    for (const std::string& key : keys) mapping->erase(Value(key));
  }
}

// An anchor inside a left-out value: read again without leaving anything out.
struct ReadInFull {};

using Parsed = std::variant<DocumentValue, ReadInFull>;

Result<Parsed> parse_leaving_out(std::string_view text, std::span<const std::string> keys) {
  // Declared before the parser, which reads from it in place, so that it is destroyed after it.
  const std::optional<std::string> swapped = swap_for_libyaml(text);
  Parser parser(swapped ? std::string_view(*swapped) : text);
  if (!parser.initialized()) return fail("out of memory while parsing YAML");
  Event event;
  Builder builder(swapped.has_value());
  bool document_done = false;
  for (;;) {
    if (auto r = read_event(parser, event); !r) return fail(r.take_error());
    Result<Ok> step = Ok{};
    // Checked before the switch, so that the events of a left-out value do not reach the builder.
    if (builder.leaves_out_next(keys) && event->type != YAML_MAPPING_END_EVENT) {
      auto past = read_past_value(parser, event);
      if (!past) return fail(past.take_error());
      if (!*past) return Parsed{ReadInFull{}};
      if (auto left = builder.deliver_left_out(event->start_mark); !left) return fail(left.take_error());
      continue;
    }
    switch (event->type) {
      case YAML_STREAM_START_EVENT:
        break;
      case YAML_STREAM_END_EVENT: {
        // Guards `take_root`: a stream with no document has delivered no value.
        if (!document_done) return fail("no YAML document in the text (empty input)");
        DocumentValue root{builder.take_root(), builder.aliased()};
        drop_left_out(root.value, keys);
        return Parsed{std::move(root)};
      }
      case YAML_DOCUMENT_START_EVENT:
        if (document_done)
          return fail("more than one YAML document (the second starts at " + at(event->start_mark) + ")");
        break;
      case YAML_DOCUMENT_END_EVENT:
        document_done = true;
        break;
      case YAML_ALIAS_EVENT:
        step = builder.alias(*event);
        break;
      case YAML_SCALAR_EVENT:
        step = builder.scalar(*event);
        break;
      case YAML_SEQUENCE_START_EVENT:
        step = builder.start(*event, false);
        break;
      case YAML_MAPPING_START_EVENT:
        step = builder.start(*event, true);
        break;
      case YAML_SEQUENCE_END_EVENT:
      case YAML_MAPPING_END_EVENT:
        step = builder.end(*event);
        break;
      default:
        break;
    }
    if (!step) return fail(step.take_error());
  }
}

}  // namespace

Result<DocumentValue> parse_document(std::string_view text, std::span<const std::string> leave_out_root_keys) {
  // Held in a local for the whole pass, since the parser reads this text without a copy of its
  // own.
  const auto blanked = leave_out_root_keys.empty() ? std::nullopt : blank_left_out_tables(text, leave_out_root_keys);
  auto parsed = parse_leaving_out(blanked ? std::string_view(*blanked) : text, leave_out_root_keys);
  if (!parsed) return fail(parsed.take_error());
  if (auto* value = std::get_if<DocumentValue>(&*parsed)) return std::move(*value);
  // With no keys to leave out, this pass cannot answer ReadInFull, so the `std::get` below holds.
  auto whole = parse_leaving_out(text, {});
  if (!whole) return fail(whole.take_error());
  auto& read = std::get<DocumentValue>(*whole);
  drop_left_out(read.value, leave_out_root_keys);
  return std::move(read);
}

Result<Value> parse_document(std::string_view text) {
  auto parsed = parse_leaving_out(text, {});
  if (!parsed) return fail(parsed.take_error());
  return std::move(std::get<DocumentValue>(*parsed).value);
}

}  // namespace velk::yaml
