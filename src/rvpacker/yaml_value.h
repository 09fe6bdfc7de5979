#pragma once
// The YAML value model shared by the reader, the writer and the conversions:
// null, boolean, number (unsigned 64-bit, negative signed 64-bit, float), string,
// sequence, mapping (insertion order, unique keys) and tagged value.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace velk::yaml {

struct Value;

struct Null {
  bool operator==(const Null&) const = default;
};

// Only negative integers are held as signed; zero and positive ones are unsigned.
struct NegInt {
  int64_t value;
  bool operator==(const NegInt&) const = default;
};

using Sequence = std::vector<Value>;

// Mapping keeps insertion order; a key appears at most once.
class Mapping {
 public:
  using Entry = std::pair<Value, Value>;

  Mapping();
  Mapping(const Mapping&);
  Mapping(Mapping&&) noexcept;
  Mapping& operator=(const Mapping&);
  Mapping& operator=(Mapping&&) noexcept;
  ~Mapping();

  // Room for `count` entries in all, so that a mapping whose size is known grows once.
  void reserve(size_t count);
  // Inserts at the end, or replaces the value of an equal key in its first place.
  void insert_or_assign(Value key, Value value);
  // Inserts at the end when no equal key is present; otherwise changes nothing
  // (key and value are left as they were) and answers false.
  bool try_insert(Value&& key, Value&& value);
  Value* find(const Value& key);
  const Value* find(const Value& key) const;
  // Lookup by a string key, the common case.
  Value* find(std::string_view key);
  const Value* find(std::string_view key) const;
  bool erase(const Value& key);

  size_t size() const;
  bool empty() const;
  // Entries in order. After changing keys through the mutable view, call reindex().
  std::vector<Entry>& entries();
  const std::vector<Entry>& entries() const;

  void reindex();

  bool operator==(const Mapping& other) const;

 private:
  struct Index;
  void append(Value&& key, Value&& value);
  std::vector<Entry> entries_;
  std::unique_ptr<Index> index_;  // built once a mapping grows large
};

// A tag's text, shared by the copies of a value and by the values that one reader or
// converter gives the same tag: engine data holds a few dozen classes in many thousand
// objects, and one text apiece spares an allocation per object. The text is immutable and
// its count of holders atomic, so copies may live on different threads.
class Tag {
 public:
  Tag() = default;
  Tag(std::string_view text);
  Tag(const std::string& text) : Tag(std::string_view(text)) {}
  Tag(const char* text) : Tag(std::string_view(text)) {}
  Tag(const Tag& other) noexcept;
  Tag(Tag&& other) noexcept : text_(std::exchange(other.text_, nullptr)) {}
  Tag& operator=(const Tag& other) noexcept;
  Tag& operator=(Tag&& other) noexcept;
  ~Tag();

  // Empty for a tag moved from.
  std::string_view text() const { return text_ ? std::string_view(text_->chars(), text_->size) : std::string_view(); }
  operator std::string_view() const { return text(); }
  size_t size() const { return text().size(); }
  bool empty() const { return text().empty(); }
  // The same for every copy of one tag: keys a cache of what is made of its text.
  const void* identity() const { return text_; }

  friend bool operator==(const Tag& a, const Tag& b) { return a.text_ == b.text_ || a.text() == b.text(); }
  friend bool operator==(const Tag& a, std::string_view b) { return a.text() == b; }
  friend bool operator==(const Tag& a, const std::string& b) { return a.text() == b; }
  friend bool operator==(const Tag& a, const char* b) { return a.text() == b; }
  template <class Stream>
  friend Stream& operator<<(Stream& out, const Tag& tag) {
    out << tag.text();
    return out;
  }

 private:
  // The count of holders, then the characters.
  struct Text {
    std::atomic<size_t> holders;
    size_t size;
    const char* chars() const { return reinterpret_cast<const char*>(this + 1); }
  };
  Text* text_ = nullptr;
};

struct Tagged {
  Tag tag;
  std::unique_ptr<Value> inner;
  // Where the node starts in the text it was read from (1-based), so that a value the
  // converter refuses can be named by its place; 0 for a value made in memory. Equality
  // ignores it.
  uint32_t line = 0;
  uint32_t column = 0;

  Tagged(Tag tag, Value inner);
  Tagged(const Tagged&);
  Tagged(Tagged&&) noexcept = default;
  Tagged& operator=(const Tagged&);
  Tagged& operator=(Tagged&&) noexcept = default;
  ~Tagged();
  bool operator==(const Tagged& other) const;
};

struct Value {
  using Variant = std::variant<Null, bool, uint64_t, NegInt, double, std::string, Sequence, Mapping, Tagged>;
  Variant v;

  Value() : v(Null{}) {}
  Value(Null n) : v(n) {}
  Value(bool b) : v(b) {}
  Value(uint64_t u) : v(u) {}
  Value(NegInt n) : v(n) {}
  Value(double d) : v(d) {}
  Value(std::string s) : v(std::move(s)) {}
  Value(const char* s) : v(std::string(s)) {}
  Value(Sequence s) : v(std::move(s)) {}
  Value(Mapping m) : v(std::move(m)) {}
  Value(Tagged t) : v(std::move(t)) {}

  // Any signed integer, stored as unsigned when it is not negative.
  static Value integer(int64_t i) { return i < 0 ? Value(NegInt{i}) : Value(static_cast<uint64_t>(i)); }
  static Value tagged(Tag tag, Value inner) { return Value(Tagged(std::move(tag), std::move(inner))); }

  template <class T>
  bool is() const {
    return std::holds_alternative<T>(v);
  }
  template <class T>
  T* get() {
    return std::get_if<T>(&v);
  }
  template <class T>
  const T* get() const {
    return std::get_if<T>(&v);
  }

  // Looks through any number of tags.
  const Value& untagged() const;
  Value& untagged();

  // Integer value when this is an integer (not looking through tags).
  std::optional<int64_t> as_int64() const;

  bool operator==(const Value& other) const;
};

}  // namespace velk::yaml
