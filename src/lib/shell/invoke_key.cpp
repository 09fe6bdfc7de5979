/*
 * Draws 16 random bytes and encodes them as the key text, and compares a given key with the
 * expected one.
 */
#include "lib/shell/invoke_key.h"

#include <sys/random.h>

#include <array>
#include <cerrno>

#include "base/system_text.h"
#include "lib/shell/z85.h"

namespace velk::shell {

Result<std::string> make_invoke_key() {
  std::array<uint8_t, 16> bytes{};
  size_t filled = 0;
  // getrandom may deliver fewer bytes or be interrupted by a signal, so ask again for the rest.
  while (filled < bytes.size()) {
    ssize_t n = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("Failed to read the random source: " + system_error_text(errno));
    }
    filled += static_cast<size_t>(n);
  }
  return z85_encode(bytes);
}

bool invoke_key_matches(std::string_view expected, std::string_view given) {
  // An empty expected key matches nothing, not even an empty given one.
  if (expected.empty() || expected.size() != given.size()) return false;
  unsigned char diff = 0;
  for (size_t i = 0; i < expected.size(); ++i) {
    diff |= static_cast<unsigned char>(expected[i] ^ given[i]);
  }
  return diff == 0;
}

}  // namespace velk::shell
