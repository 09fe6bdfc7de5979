#pragma once
// Errors are values: every fallible host function returns a Result, never throws
// across the command channel.
#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace velk {

// Wraps an error so that Result<std::string> can tell a success text from an error text.
template <class E>
struct Err {
  E error;
};

inline Err<std::string> fail(std::string message) { return Err<std::string>{std::move(message)}; }

template <class T, class E = std::string>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Err<E> err) : state_(std::in_place_index<1>, std::move(err.error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & {
    assert(ok());
    return std::get<0>(state_);
  }
  const T& value() const& {
    assert(ok());
    return std::get<0>(state_);
  }
  T&& value() && {
    assert(ok());
    return std::get<0>(std::move(state_));
  }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  const E& error() const {
    assert(!ok());
    return std::get<1>(state_);
  }
  E&& take_error() {
    assert(!ok());
    return std::get<1>(std::move(state_));
  }

 private:
  std::variant<T, E> state_;
};

// Success without a value.
struct Ok {};
template <class E = std::string>
using Status = Result<Ok, E>;

}  // namespace velk
