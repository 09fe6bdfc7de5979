#include "rvpacker/table_color_tone.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

#include "base/unicode_space.h"

namespace velk::rvpacker {
using namespace std::string_view_literals;
namespace {

using yaml::Mapping;
using yaml::Value;

constexpr size_t kTableHeaderBytes = 20;
constexpr size_t kColourBytes = 32;
// How many missing values a Table dump may be short of before it counts as damaged.
constexpr uint64_t kMaxPaddedValues = uint64_t{1} << 16;

int32_t read_i32(std::string_view bytes, size_t at) {
  uint32_t u = 0;
  for (int k = 3; k >= 0; --k) u = (u << 8) | static_cast<unsigned char>(bytes[at + k]);
  return static_cast<int32_t>(u);
}

void append_i32(std::string& out, int32_t value) {
  const auto u = static_cast<uint32_t>(value);
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>((u >> (8 * k)) & 0xFF));
}

double read_f64(std::string_view bytes, size_t at) {
  uint64_t u = 0;
  for (int k = 7; k >= 0; --k) u = (u << 8) | static_cast<unsigned char>(bytes[at + k]);
  const double d = std::bit_cast<double>(u);
  return std::isnan(d) ? std::numeric_limits<double>::quiet_NaN() : d;
}

void append_f64(std::string& out, double value) {
  const auto u = std::bit_cast<uint64_t>(value);
  for (int k = 0; k < 8; ++k) out.push_back(static_cast<char>((u >> (8 * k)) & 0xFF));
}

constexpr char kHexDigits[] = "0123456789abcdef";

Value tagged(yaml::Tag tag, Mapping mapping) { return Value::tagged(std::move(tag), Value(std::move(mapping))); }

// The count of dimensions that the sizes imply; a Table stored with another count keeps
// its own under the key "dims".
int32_t implied_dims(int32_t y, int32_t z) { return z >= 2 ? 3 : (y >= 2 ? 2 : 1); }

Mapping table_header(int32_t x, int32_t y, int32_t z) {
  Mapping m;
  m.reserve(5);
  m.insert_or_assign(Value("x"), Value::integer(x));
  m.insert_or_assign(Value("y"), Value::integer(y));
  m.insert_or_assign(Value("z"), Value::integer(z));
  return m;
}

// A size key: a whole number a Table header can hold, else the default when the key is missing.
Result<int32_t> table_size(const Mapping& mapping, std::string_view key, int32_t fallback) {
  const Value* found = mapping.find(key);
  if (!found) return fallback;
  const auto size = found->untagged().as_int64();
  if (!size || *size < 0 || *size > std::numeric_limits<int32_t>::max()) {
    return fail("Table size " + std::string(key) + " is not a whole number from 0 to 2147483647");
  }
  return static_cast<int32_t>(*size);
}

// A stored count of dimensions outside 1 to 3, or of another kind, counts as missing.
int32_t stored_dims(const Mapping& mapping) {
  const Value* found = mapping.find("dims"sv);
  const auto dims = found ? found->untagged().as_int64() : std::nullopt;
  return dims && *dims >= 1 && *dims <= 3 ? static_cast<int32_t>(*dims) : 0;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One row token: hexadecimal digits of at most ffff, with one optional leading "+".
uint16_t token_value(std::string_view token) {
  if (token == "+" || token == "-") return 0;
  if (!token.empty() && token[0] == '+') token.remove_prefix(1);
  uint32_t value = 0;
  for (const char c : token) {
    const int digit = hex_value(c);
    if (digit < 0) return 0;
    value = (value << 4) | static_cast<uint32_t>(digit);
    if (value > 0xFFFF) return 0;
  }
  return static_cast<uint16_t>(value);
}

// Separator test with a fast path for ASCII, the only text rows normally hold.
size_t separator_length(std::string_view row, size_t i) {
  const auto c = static_cast<unsigned char>(row[i]);
  if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
  if (c < 0x80) return 0;
  return white_space_length(row, i);
}

// Appends the row's values and answers how many it held.
uint64_t append_row_values(std::string& out, std::string_view row) {
  uint64_t count = 0;
  size_t i = 0;
  while (i < row.size()) {
    if (const size_t ws = separator_length(row, i)) {
      i += ws;
      continue;
    }
    const size_t start = i;
    while (i < row.size() && separator_length(row, i) == 0) ++i;
    const uint16_t v = token_value(row.substr(start, i - start));
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
    ++count;
  }
  return count;
}

Value colour_to_yaml(std::string_view dump, yaml::Tag tag, const char* fourth) {
  Mapping m;
  if (dump.size() >= kColourBytes) {
    m.insert_or_assign(Value("red"), Value(read_f64(dump, 0)));
    m.insert_or_assign(Value("green"), Value(read_f64(dump, 8)));
    m.insert_or_assign(Value("blue"), Value(read_f64(dump, 16)));
    m.insert_or_assign(Value(fourth), Value(read_f64(dump, 24)));
  }
  return tagged(std::move(tag), std::move(m));
}

std::string colour_from_yaml(const Mapping& m, std::string_view fourth, double fourth_default) {
  std::string out;
  out.reserve(kColourBytes);
  append_f64(out, yaml_number_field(m, "red", "r", 0));
  append_f64(out, yaml_number_field(m, "green", "g", 0));
  append_f64(out, yaml_number_field(m, "blue", "b", 0));
  append_f64(out, yaml_number_field(m, fourth, "a", fourth_default));
  return out;
}

std::optional<double> number_of(const Value* v) {
  if (!v) return std::nullopt;
  const Value& inner = v->untagged();
  if (const auto* u = inner.get<uint64_t>()) return static_cast<double>(*u);
  if (const auto* n = inner.get<yaml::NegInt>()) return static_cast<double>(n->value);
  if (const auto* d = inner.get<double>()) return *d;
  return std::nullopt;
}

}  // namespace

double yaml_number_field(const Mapping& mapping, std::string_view long_key, std::string_view short_key,
                         double fallback) {
  if (auto n = number_of(mapping.find(long_key))) return *n;
  if (auto n = number_of(mapping.find(short_key))) return *n;
  return fallback;
}

Result<Value> table_to_yaml(std::string_view dump, yaml::Tag tag) {
  if (dump.size() < kTableHeaderBytes) {
    Mapping m = table_header(0, 0, 0);
    m.insert_or_assign(Value("data"), Value(yaml::Sequence{}));
    return tagged(std::move(tag), std::move(m));
  }
  const int32_t dims = read_i32(dump, 0);
  const auto clamp = [](int32_t v) { return v < 0 ? 0 : v; };
  const int32_t x = clamp(read_i32(dump, 4));
  const int32_t y = clamp(read_i32(dump, 8));
  const int32_t z = clamp(read_i32(dump, 12));
  const int32_t total = clamp(read_i32(dump, 16));

  // Rows follow the sizes, whatever the stored count of dimensions says, so that every
  // value has its row; "dims" below keeps that count. A header without dimensions gives
  // its total as one row.
  const uint64_t row_length = static_cast<uint64_t>(dims >= 1 ? x : total);
  const uint64_t layers = static_cast<uint64_t>(dims >= 1 ? z : 1);
  const uint64_t rows_per_layer = static_cast<uint64_t>(dims >= 1 ? y : 1);
  const uint64_t available = (dump.size() - kTableHeaderBytes) / 2;

  yaml::Sequence rows;
  if (layers > 0 && rows_per_layer > 0) {
    // Missing values are written as 0000, but a damaged header must not make us write
    // far more than the dump holds.
    const uint64_t row_count = layers * rows_per_layer;  // both below 2^31: no overflow
    uint64_t claimed = 0;
    const uint64_t bound = available + kMaxPaddedValues;
    if (__builtin_mul_overflow(row_count, row_length, &claimed) || claimed > bound || row_count > bound) {
      return fail("Table of " + std::to_string(x) + " x " + std::to_string(y) + " x " + std::to_string(z) +
                  " does not match its " + std::to_string(available) + " stored values");
    }
    rows.reserve(static_cast<size_t>(row_count));
    const auto* values = reinterpret_cast<const unsigned char*>(dump.data()) + kTableHeaderBytes;
    uint64_t index = 0;
    for (uint64_t r = 0; r < row_count; ++r) {
      std::string row(row_length == 0 ? 0 : row_length * 5 - 1, ' ');
      char* out = row.data();
      for (uint64_t i = 0; i < row_length; ++i, ++index, out += 5) {
        const unsigned v = index < available ? (values[2 * index] | (values[2 * index + 1] << 8)) : 0;
        out[0] = kHexDigits[(v >> 12) & 0xF];
        out[1] = kHexDigits[(v >> 8) & 0xF];
        out[2] = kHexDigits[(v >> 4) & 0xF];
        out[3] = kHexDigits[v & 0xF];
      }
      rows.emplace_back(std::move(row));
    }
  }
  Mapping m = table_header(x, y, z);
  // An empty frame of an animation is a 0 x 0 Table of two dimensions, which the sizes
  // alone would pack as one.
  if (dims >= 1 && dims <= 3 && dims != implied_dims(y, z)) m.insert_or_assign(Value("dims"), Value::integer(dims));
  m.insert_or_assign(Value("data"), Value(std::move(rows)));
  return tagged(std::move(tag), std::move(m));
}

Result<std::string> table_from_yaml(const Mapping& mapping) {
  const auto x = table_size(mapping, "x", 0);
  if (!x) return fail(x.error());
  const auto y = table_size(mapping, "y", 1);
  if (!y) return fail(y.error());
  const auto z = table_size(mapping, "z", 1);
  if (!z) return fail(z.error());
  const std::string sizes = std::to_string(*x) + " x " + std::to_string(*y) + " x " + std::to_string(*z);
  // Three sizes below 2^31 multiply within 64 bits.
  const uint64_t total = static_cast<uint64_t>(*x) * static_cast<uint64_t>(*y) * static_cast<uint64_t>(*z);
  if (total > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
    return fail("Table of " + sizes + " has more values than a Table can hold (2147483647)");
  }
  const int32_t dims = stored_dims(mapping);
  std::string out;
  append_i32(out, dims != 0 ? dims : implied_dims(*y, *z));
  append_i32(out, *x);
  append_i32(out, *y);
  append_i32(out, *z);
  append_i32(out, static_cast<int32_t>(total));
  const Value* data = mapping.find("data"sv);
  const auto* rows = data ? data->get<yaml::Sequence>() : nullptr;
  uint64_t count = 0;
  if (rows) {
    // Reserve by what the rows hold (five characters a value), never by the claimed sizes.
    size_t text_length = 0;
    for (const Value& item : *rows) {
      if (const auto* row = item.untagged().get<std::string>()) text_length += row->size() + 1;
    }
    out.reserve(kTableHeaderBytes + text_length / 5 * 2 + 2);
    for (const Value& item : *rows) {
      if (const auto* row = item.untagged().get<std::string>()) count += append_row_values(out, *row);
    }
  }
  // The game refuses a Table whose header does not count its values.
  if (count != total) {
    return fail("Table of " + sizes + " needs " + std::to_string(total) + " values but holds " + std::to_string(count));
  }
  return out;
}

Value color_to_yaml(std::string_view dump, yaml::Tag tag) { return colour_to_yaml(dump, std::move(tag), "alpha"); }
Value tone_to_yaml(std::string_view dump, yaml::Tag tag) { return colour_to_yaml(dump, std::move(tag), "gray"); }
std::string color_from_yaml(const Mapping& mapping) { return colour_from_yaml(mapping, "alpha", 255); }
std::string tone_from_yaml(const Mapping& mapping) { return colour_from_yaml(mapping, "gray", 0); }

}  // namespace velk::rvpacker
