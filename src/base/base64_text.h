#pragma once
// Base64 with the standard alphabet and padding, for bytes that YAML cannot hold as text.
#include <optional>
#include <string>
#include <string_view>

namespace velk {

std::string base64_encode(std::string_view bytes);

// Decodes; white space (YAML folds long scalars) is skipped. Nothing on a malformed text.
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace velk
