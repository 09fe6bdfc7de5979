#include "rvpacker/yaml_value.h"

#include <cmath>
#include <cstring>
#include <unordered_map>

namespace velk::yaml {

// String keys of large mappings are looked up through a hash index; other keys
// (rare: integer event ids, Hash keys of other kinds) by a linear scan.
struct Mapping::Index {
  std::unordered_map<std::string, size_t> by_string;
};

namespace {
constexpr size_t kIndexThreshold = 16;
}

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

Value* Mapping::find(std::string_view key) {
  return const_cast<Value*>(static_cast<const Mapping*>(this)->find(key));
}

const Value* Mapping::find(const Value& key) const {
  if (const auto* s = key.get<std::string>()) return find(std::string_view(*s));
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
  entries_.emplace_back(std::move(key), std::move(value));
  if (!index_ && entries_.size() > kIndexThreshold) {
    reindex();
  } else if (index_) {
    if (const auto* s = entries_.back().first.get<std::string>()) index_->by_string.emplace(*s, entries_.size() - 1);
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
    if (const auto* s = entries_[i].first.get<std::string>()) index_->by_string.emplace(*s, i);
  }
}

bool Mapping::operator==(const Mapping& other) const { return entries_ == other.entries_; }

Tagged::Tagged(std::string t, Value in) : tag(std::move(t)), inner(std::make_unique<Value>(std::move(in))) {}
Tagged::Tagged(const Tagged& other)
    : tag(other.tag), inner(std::make_unique<Value>(other.inner ? *other.inner : Value())) {}
Tagged& Tagged::operator=(const Tagged& other) {
  if (this != &other) {
    tag = other.tag;
    inner = std::make_unique<Value>(other.inner ? *other.inner : Value());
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
