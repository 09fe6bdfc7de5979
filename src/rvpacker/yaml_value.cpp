#include "rvpacker/yaml_value.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <string_view>
#include <unordered_map>

namespace velk::yaml {

// Keys of large mappings are looked up through hash indexes: string keys (the common
// case) by their text, keys of other kinds (integer event ids, Hash keys) by a hash
// of their value, so that hostile input with many such keys stays linear.
struct Mapping::Index {
  std::unordered_map<std::string, size_t> by_string;
  std::unordered_multimap<size_t, size_t> by_hash;
};

namespace {
constexpr size_t kIndexThreshold = 16;

size_t combine(size_t seed, size_t h) { return seed ^ (h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2)); }

// Consistent with Value::operator== (floats by bit pattern).
size_t hash_value(const Value& value) {
  size_t h = value.v.index();
  if (const auto* b = value.get<bool>()) return combine(h, *b ? 1 : 2);
  if (const auto* u = value.get<uint64_t>()) return combine(h, std::hash<uint64_t>{}(*u));
  if (const auto* n = value.get<NegInt>()) return combine(h, std::hash<int64_t>{}(n->value));
  if (const auto* d = value.get<double>()) {
    uint64_t bits = 0;
    std::memcpy(&bits, d, sizeof bits);
    return combine(h, std::hash<uint64_t>{}(bits));
  }
  if (const auto* s = value.get<std::string>()) return combine(h, std::hash<std::string_view>{}(*s));
  if (const auto* seq = value.get<Sequence>()) {
    for (const auto& item : *seq) h = combine(h, hash_value(item));
    return h;
  }
  if (const auto* map = value.get<Mapping>()) {
    for (const auto& [k, v] : map->entries()) h = combine(combine(h, hash_value(k)), hash_value(v));
    return h;
  }
  if (const auto* t = value.get<Tagged>()) {
    h = combine(h, std::hash<std::string_view>{}(t->tag));
    return t->inner ? combine(h, hash_value(*t->inner)) : h;
  }
  return h;  // Null
}
}  // namespace

Mapping::Mapping() = default;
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

const Value* Mapping::find(std::string_view key) const {
  if (index_) {
    auto it = index_->by_string.find(std::string(key));
    return it == index_->by_string.end() ? nullptr : &entries_[it->second].second;
  }
  for (const auto& [k, v] : entries_) {
    if (const auto* s = k.get<std::string>(); s && *s == key) return &v;
  }
  return nullptr;
}

Value* Mapping::find(std::string_view key) { return const_cast<Value*>(static_cast<const Mapping*>(this)->find(key)); }

const Value* Mapping::find(const Value& key) const {
  if (const auto* s = key.get<std::string>()) return find(std::string_view(*s));
  if (index_) {
    // Equal keys can only sit side by side after a change through entries(); the first wins.
    const Value* found = nullptr;
    size_t found_at = entries_.size();
    auto [first, last] = index_->by_hash.equal_range(hash_value(key));
    for (auto it = first; it != last; ++it) {
      if (it->second < found_at && entries_[it->second].first == key) {
        found_at = it->second;
        found = &entries_[it->second].second;
      }
    }
    return found;
  }
  for (const auto& [k, v] : entries_) {
    if (k == key) return &v;
  }
  return nullptr;
}

Value* Mapping::find(const Value& key) { return const_cast<Value*>(static_cast<const Mapping*>(this)->find(key)); }

void Mapping::insert_or_assign(Value key, Value value) {
  if (Value* existing = find(key)) {
    *existing = std::move(value);
    return;
  }
  append(std::move(key), std::move(value));
}

bool Mapping::try_insert(Value&& key, Value&& value) {
  if (find(key)) return false;
  append(std::move(key), std::move(value));
  return true;
}

void Mapping::append(Value&& key, Value&& value) {
  entries_.emplace_back(std::move(key), std::move(value));
  if (!index_ && entries_.size() > kIndexThreshold) {
    reindex();
  } else if (index_) {
    const Value& added = entries_.back().first;
    if (const auto* s = added.get<std::string>()) {
      index_->by_string.emplace(*s, entries_.size() - 1);
    } else {
      index_->by_hash.emplace(hash_value(added), entries_.size() - 1);
    }
  }
}

bool Mapping::erase(const Value& key) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->first == key) {
      entries_.erase(it);
      reindex();
      return true;
    }
  }
  return false;
}

void Mapping::reindex() {
  index_.reset();
  if (entries_.size() <= kIndexThreshold) return;
  index_ = std::make_unique<Index>();
  for (size_t i = 0; i < entries_.size(); ++i) {
    // The first of equal keys wins, as find() without an index would answer.
    const Value& key = entries_[i].first;
    if (const auto* s = key.get<std::string>()) {
      index_->by_string.emplace(*s, i);
    } else {
      index_->by_hash.emplace(hash_value(key), i);
    }
  }
}

bool Mapping::operator==(const Mapping& other) const { return entries_ == other.entries_; }

Tagged::Tagged(std::string t, Value in) : tag(std::move(t)), inner(std::make_unique<Value>(std::move(in))) {}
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
bool Tagged::operator==(const Tagged& other) const {
  if (tag != other.tag) return false;
  if (!inner || !other.inner) return !inner && !other.inner;
  return *inner == *other.inner;
}

const Value& Value::untagged() const {
  const Value* v = this;
  while (const auto* t = v->get<Tagged>()) {
    if (!t->inner) break;
    v = t->inner.get();
  }
  return *v;
}

Value& Value::untagged() { return const_cast<Value&>(static_cast<const Value*>(this)->untagged()); }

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
  return v == other.v;
}

}  // namespace velk::yaml
