#pragma once
// Z85: the ZeroMQ base-85 text encoding (4 bytes become 5 printable characters).
#include <cstdint>
#include <span>
#include <string>

#include "base/result.h"

namespace velk::shell {

// The 85 characters of the encoding, in value order.
inline constexpr std::string_view kZ85Alphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";

// Fails when the length is not a multiple of 4.
Result<std::string> z85_encode(std::span<const uint8_t> bytes);

}  // namespace velk::shell
