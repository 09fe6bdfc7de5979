#pragma once
// Reads a command request's JSON body. The arguments are one object whose values are mostly
// strings, and one of them may be a whole file's text: strings are taken in bulk runs into a
// buffer of their own, while every other value is left to nlohmann's reader. Accepts exactly
// what nlohmann's reader accepts and gives the same value.
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace velk {

// None when the body is not JSON.
std::optional<nlohmann::json> parse_json_body(std::string_view body);

}  // namespace velk
