#pragma once
// The page's files, built into the program as brotli streams keyed by URL path.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace velk::shell {

struct AssetEntry {
  std::string_view key;             // URL path, beginning with "/"
  std::span<const uint8_t> stream;  // one brotli stream
  size_t size = 0;                  // decompressed size, a hint for the buffer
};

// Read-only after construction; safe to share between threads.
class AssetTable {
 public:
  AssetTable() = default;
  explicit AssetTable(std::span<const AssetEntry> entries);

  const AssetEntry* find(std::string_view key) const;
  // The decompressed bytes, fresh for every call; nothing when the key is missing or its
  // stream does not decompress.
  std::optional<std::vector<uint8_t>> lookup(std::string_view key) const;

  size_t size() const { return entries_.size(); }
  std::span<const AssetEntry> entries() const { return entries_; }

 private:
  std::vector<AssetEntry> entries_;  // sorted by key
};

// Decompresses one brotli stream; the size hint (the decompressed size) sizes the buffer.
std::optional<std::vector<uint8_t>> brotli_decompress(std::span<const uint8_t> stream, size_t size_hint = 0);

// The tables generated from the built page and from its scripts placed before it (defined by the
// generated sources).
std::span<const AssetEntry> builtin_page_assets();
std::span<const AssetEntry> builtin_page_scripts();

}  // namespace velk::shell
