/*
 * Implements the YAML value types: an insertion-ordered mapping, a reference-counted tag text,
 * tagged values, and the comparison of values. A mapping keeps its entries in a vector and scans
 * it while it is small; beyond a threshold it adds an open-addressing table of positions into that
 * vector. Lookup, insertion and rebuilding of that table share one hash, which must agree with the
 * equality of values, or keys that are present would not be found. Insertion looks a key up first
 * and appends only when it is new, while copying and erasing rebuild the table.
 */
#include "rvpacker/yaml_value.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <new>
#include <string_view>

namespace velk::yaml {

// Keys of large mappings are looked up through a hash table of entry positions, so that
// hostile input with many keys stays linear. One flat table per mapping: the positions
// point into the entries, which hold the keys themselves.
struct Mapping::Index {
  std::vector<uint32_t> slots;  // position + 1 of an entry, 0 for a free slot; at most half full
};

namespace {
// Up to 16 entries are searched one by one; the 17th brings in the table.
constexpr size_t kIndexThreshold = 16;
// Entries reserved by the first insertion: an event command holds three.
constexpr size_t kFirstRoom = 4;

// The result depends on the order of the calls, which suits sequences and mappings, since both
// compare in order.
size_t combine(size_t seed, size_t h) { return seed ^ (h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2)); }

// Spreads every bit of a hash over the low ones that pick a slot, so that integer keys
// sharing their low bits do not pile up.
size_t mixed(uint64_t h) {
  // Each step can be undone, so two different 64-bit inputs stay different until the slot mask
  // cuts them down.
  h ^= h >> 30;
  h *= 0xbf58476d1ce4e5b9ULL;
  h ^= h >> 27;
  h *= 0x94d049bb133111ebULL;
  h ^= h >> 31;
  return static_cast<size_t>(h);
}

size_t text_hash(std::string_view text) { return mixed(std::hash<std::string_view>{}(text)); }

// Consistent with Value::operator== (floats by bit pattern).
size_t hash_value(const Value& value) {
  // Starting from the type's index separates values such as the integer 1 and the float 1.0, which
  // are not equal either.
  size_t h = value.v.index();
  if (const auto* b = value.get<bool>()) return combine(h, *b ? 1 : 2);
  if (const auto* u = value.get<uint64_t>()) return combine(h, std::hash<uint64_t>{}(*u));
  if (const auto* n = value.get<NegInt>()) return combine(h, std::hash<int64_t>{}(n->value));
  if (const auto* d = value.get<double>()) {
    uint64_t bits = 0;
    // Hashing the bits keeps 0.0 and -0.0 apart and lets a NaN find itself, just as the comparison
    // does.
    std::memcpy(&bits, d, sizeof bits);
    return combine(h, std::hash<uint64_t>{}(bits));
  }
  if (const auto* s = value.get<std::string>()) return combine(h, std::hash<std::string_view>{}(*s));
  if (const auto* seq = value.get<Sequence>()) {
    for (const auto& item : *seq) h = combine(h, hash_value(item));
    return h;
  }
  if (const auto* map = value.get<Mapping>()) {
    // Entries are hashed in their order, because two mappings with the same entries in another
    // order compare unequal.
    for (const auto& [k, v] : map->entries()) h = combine(combine(h, hash_value(k)), hash_value(v));
    return h;
  }
  if (const auto* t = value.get<Tagged>()) {
    // The line and column stay out of the hash, because equality ignores them as well.
    h = combine(h, std::hash<std::string_view>{}(t->tag));
    return t->inner ? combine(h, hash_value(*t->inner)) : h;
  }
  return h;  // Null
}

// The slot hash of a key: string keys by their text alone, so that a lookup by text finds them.
size_t key_hash(const Value& key) {
  if (const auto* s = key.get<std::string>()) return text_hash(*s);
  return mixed(hash_value(key));
}

bool is_text(const Value& key, std::string_view text) {
  const auto* s = key.get<std::string>();
  return s && *s == text;
}
}  // namespace

Mapping::Mapping() = default;
// The table is rebuilt for the copy instead of being shared; a small mapping gets none.
Mapping::Mapping(const Mapping& other) : entries_(other.entries_) { reindex(); }
Mapping::Mapping(Mapping&&) noexcept = default;
Mapping& Mapping::operator=(const Mapping& other) {
  if (this != &other) {
    entries_ = other.entries_;
    reindex();
  }
  return *this;
}
Mapping& Mapping::operator=(Mapping&&) noexcept = default;
Mapping::~Mapping() = default;

size_t Mapping::size() const { return entries_.size(); }
bool Mapping::empty() const { return entries_.empty(); }
std::vector<Mapping::Entry>& Mapping::entries() { return entries_; }
const std::vector<Mapping::Entry>& Mapping::entries() const { return entries_; }

// The result points into the entry vector, so an insertion or erasure may leave it dangling. Only
// string keys can match: looking up "1" does not find the integer key 1.
const Value* Mapping::find(std::string_view key) const {
  if (index_) {
    const std::vector<uint32_t>& slots = index_->slots;
    // The table size is a power of two, so the mask does the work of a remainder.
    const size_t mask = slots.size() - 1;
    // Probing goes on to the next slot, wrapping at the end, until a free one shows that the key
    // is absent. It ends because the table is at most half full.
    for (size_t at = text_hash(key) & mask; slots[at] != 0; at = (at + 1) & mask) {
      const Entry& entry = entries_[slots[at] - 1];
      if (is_text(entry.first, key)) return &entry.second;
    }
    return nullptr;
  }
  for (const auto& [k, v] : entries_) {
    if (is_text(k, key)) return &v;
  }
  return nullptr;
}

Value* Mapping::find(std::string_view key) { return const_cast<Value*>(static_cast<const Mapping*>(this)->find(key)); }

const Value* Mapping::find(const Value& key) const {
  // String keys go through the text lookup, so both forms of find give the same answer for them.
  if (const auto* s = key.get<std::string>()) return find(std::string_view(*s));
  if (index_) {
    const std::vector<uint32_t>& slots = index_->slots;
    const size_t mask = slots.size() - 1;
    for (size_t at = key_hash(key) & mask; slots[at] != 0; at = (at + 1) & mask) {
      const Entry& entry = entries_[slots[at] - 1];
      if (entry.first == key) return &entry.second;
    }
    return nullptr;
  }
  for (const auto& [k, v] : entries_) {
    if (k == key) return &v;
  }
  return nullptr;
}

Value* Mapping::find(const Value& key) { return const_cast<Value*>(static_cast<const Mapping*>(this)->find(key)); }

void Mapping::insert_or_assign(Value key, Value value) {
  // A key already present keeps its place and its stored key; only the value changes, so the table
  // stays valid.
  if (Value* existing = find(key)) {
    *existing = std::move(value);
    return;
  }
  append(std::move(key), std::move(value));
}

bool Mapping::try_insert(Value&& key, Value&& value) {
  // Nothing has been moved at this point, so on false the caller still owns key and value
  // unchanged.
  if (find(key)) return false;
  append(std::move(key), std::move(value));
  return true;
}

void Mapping::reserve(size_t count) { entries_.reserve(count); }

// Does not look for duplicates itself; both callers have already found the key missing.
void Mapping::append(Value&& key, Value&& value) {
  if (entries_.capacity() == 0) entries_.reserve(kFirstRoom);
  entries_.emplace_back(std::move(key), std::move(value));
  if (entries_.size() <= kIndexThreshold) return;
  // Grows before the table gets more than half full. The 17th entry builds 128 slots, which last
  // up to 64 entries; the 65th needs 130 and leads to a rebuild with 512.
  if (!index_ || 2 * entries_.size() > index_->slots.size()) {
    reindex();
    return;
  }
  std::vector<uint32_t>& slots = index_->slots;
  const size_t mask = slots.size() - 1;
  size_t at = key_hash(entries_.back().first) & mask;
  while (slots[at] != 0) at = (at + 1) & mask;
  // The new entry is the last one, so its position plus 1 equals the size.
  slots[at] = static_cast<uint32_t>(entries_.size());
}

bool Mapping::erase(const Value& key) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->first == key) {
      entries_.erase(it);
      // Entries behind the erased one have moved down by one, so their stored positions are out of
      // date. The rebuild also drops the table once 16 or fewer entries remain.
      reindex();
      return true;
    }
  }
  return false;
}

void Mapping::reindex() {
  if (entries_.size() <= kIndexThreshold) {
    index_.reset();
    return;
  }
  if (!index_) index_ = std::make_unique<Index>();
  std::vector<uint32_t>& slots = index_->slots;
  // Takes the first power of two that gives at least four slots per entry, so the entries can
  // about double before the next rebuild.
  size_t size = 64;
  while (size < 4 * entries_.size()) size *= 2;
  slots.assign(size, 0);
  const size_t mask = size - 1;
  for (size_t i = 0; i < entries_.size(); ++i) {
    // The first of equal keys wins, as find() without an index would answer.
    const Value& key = entries_[i].first;
    size_t at = key_hash(key) & mask;
    bool seen = false;
    // The step after a match still moves on, so the slot reached then means nothing; it is used
    // only when the loop stopped at a free one.
    for (; slots[at] != 0 && !seen; at = (at + 1) & mask) seen = entries_[slots[at] - 1].first == key;
    if (!seen) slots[at] = static_cast<uint32_t>(i + 1);
  }
}

// Order counts: the same entries in a different order make unequal mappings. The table is derived
// from the entries and needs no comparison.
bool Mapping::operator==(const Mapping& other) const { return entries_ == other.entries_; }

Tag::Tag(std::string_view text) {
  // Header and characters share one allocation. The count starts at 1 for this tag, and copies
  // point to the same block instead of duplicating the text.
  void* block = ::operator new(sizeof(Text) + text.size());
  text_ = new (block) Text{{1}, text.size()};
  std::memcpy(const_cast<char*>(text_->chars()), text.data(), text.size());
}

Tag::Tag(const Tag& other) noexcept : text_(other.text_) {
  // Relaxed order is enough here, because the tag being copied already keeps the block alive.
  if (text_) text_->holders.fetch_add(1, std::memory_order_relaxed);
}

Tag& Tag::operator=(const Tag& other) noexcept {
  // Works through a temporary that takes the old text along and releases it on return. The new
  // text is counted before the old one is given up, so assigning a tag to itself does not free it.
  Tag copy(other);
  std::swap(text_, copy.text_);
  return *this;
}

Tag& Tag::operator=(Tag&& other) noexcept {
  Tag taken(std::move(other));
  std::swap(text_, taken.text_);
  return *this;
}

Tag::~Tag() {
  // The holder that brings the count from 1 to 0 frees the block. Acquire and release order makes
  // the other holders' use of the text finish before that.
  if (text_ && text_->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    // The block came from a plain operator new, so the destructor and the release are two separate
    // steps.
    text_->~Text();
    ::operator delete(text_);
  }
}

Tagged::Tagged(Tag t, Value in) : tag(std::move(t)), inner(std::make_unique<Value>(std::move(in))) {}
// Copies the inner value deeply, and a missing one becomes a default Value, so a copy has an inner
// value even when its source has none.
Tagged::Tagged(const Tagged& other)
    : tag(other.tag),
      inner(std::make_unique<Value>(other.inner ? *other.inner : Value())),
      line(other.line),
      column(other.column) {}
Tagged& Tagged::operator=(const Tagged& other) {
  if (this != &other) {
    tag = other.tag;
    inner = std::make_unique<Value>(other.inner ? *other.inner : Value());
    line = other.line;
    column = other.column;
  }
  return *this;
}
Tagged::~Tagged() = default;
// Two values read from different places in the text can be equal: line and column are not
// compared. A missing inner value equals only another missing one.
bool Tagged::operator==(const Tagged& other) const {
  if (tag != other.tag) return false;
  if (!inner || !other.inner) return !inner && !other.inner;
  return *inner == *other.inner;
}

// Strips nested tags down to the first untagged value. A tag without an inner value is returned
// itself, so the result can still be a Tagged.
const Value& Value::untagged() const {
  const Value* v = this;
  while (const auto* t = v->get<Tagged>()) {
    if (!t->inner) break;
    v = t->inner.get();
  }
  return *v;
}

Value& Value::untagged() { return const_cast<Value&>(static_cast<const Value*>(this)->untagged()); }

// Gives nothing for unsigned numbers above INT64_MAX, and neither floats nor tagged integers are
// converted; a caller with a tagged value has to call untagged() first.
std::optional<int64_t> Value::as_int64() const {
  if (const auto* u = get<uint64_t>()) {
    if (*u <= static_cast<uint64_t>(INT64_MAX)) return static_cast<int64_t>(*u);
    return std::nullopt;
  }
  if (const auto* n = get<NegInt>()) return n->value;
  return std::nullopt;
}

bool Value::operator==(const Value& other) const {
  // Floats compare by bit pattern so that NaN keys are equal to themselves.
  if (const auto* a = get<double>()) {
    const auto* b = other.get<double>();
    return b && std::memcmp(a, b, sizeof(double)) == 0;
  }
  // Different types are unequal, even for the same number: the integer 1 does not equal 1.0.
  return v == other.v;
}

}  // namespace velk::yaml
