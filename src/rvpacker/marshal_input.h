#pragma once
// The bytes of one Marshal document as the reader takes them, Marshal's packed integers
// and lengths decoded, and the first fault met, with where it stands, for the reader to
// return. Every take is bounds-checked and answers false once a fault is recorded.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "rvpacker/marshal_reader.h"

namespace velk::marshal {

class MarshalInput {
  using K = ReadError::Kind;

 public:
  explicit MarshalInput(std::string_view in) : in_(in) {}

  size_t size() const { return in_.size(); }
  size_t pos() const { return pos_; }
  size_t left() const { return in_.size() - pos_; }

  // Records the fault; false, so callers can return it directly.
  bool fail(ReadError e) {
    error_ = std::move(e);
    return false;
  }
  bool fail_unsupported(std::string description) {
    return fail({.kind = K::Unsupported, .offset = pos_, .description = std::move(description)});
  }
  ReadError take_error() { return std::move(*error_); }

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

 private:
  std::string_view in_;
  size_t pos_ = 0;
  std::optional<ReadError> error_;
};

}  // namespace velk::marshal
