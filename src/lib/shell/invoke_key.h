#pragma once
// The per-run invoke key: only a page loaded by this run knows it, so only that page's
// command requests run.
#include <string>

#include "base/result.h"

namespace velk::shell {

inline constexpr size_t kInvokeKeyLength = 20;

// Z85 of 16 bytes from the kernel's random source. Fails when the source cannot deliver.
Result<std::string> make_invoke_key();

// Compares in time independent of where the texts differ.
bool invoke_key_matches(std::string_view expected, std::string_view given);

}  // namespace velk::shell
