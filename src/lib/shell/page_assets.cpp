/*
 * Finds built-in files by key and unpacks them. The table sorts its entries once, so that a key
 * can be found by binary search, and a lookup passes the found stream and its stated size to the
 * brotli decoder. A missing key, a bad stream and a decoder that cannot be made all come back as
 * nullopt, so callers cannot tell them apart.
 */
#include "lib/shell/page_assets.h"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>

namespace velk::shell {

// Copies the entries but not the bytes they view: keys and streams must outlive the table.
AssetTable::AssetTable(std::span<const AssetEntry> entries) : entries_(entries.begin(), entries.end()) {
  std::sort(entries_.begin(), entries_.end(), [](const AssetEntry& a, const AssetEntry& b) { return a.key < b.key; });
}

const AssetEntry* AssetTable::find(std::string_view key) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                             [](const AssetEntry& e, std::string_view k) { return e.key < k; });
  // lower_bound gives the first key not less than the wanted one, which may be a different key.
  if (it == entries_.end() || it->key != key) return nullptr;
  return &*it;
}

std::optional<std::vector<uint8_t>> AssetTable::lookup(std::string_view key) const {
  const AssetEntry* entry = find(key);
  if (!entry) return std::nullopt;
  return brotli_decompress(entry->stream, entry->size);
}

std::optional<std::vector<uint8_t>> brotli_decompress(std::span<const uint8_t> stream, size_t size_hint) {
  constexpr size_t kPiece = 4096;
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!decoder) return std::nullopt;

  // Decoded straight into the result: with the right size hint nothing is copied twice.
  std::vector<uint8_t> out(std::max(size_hint, kPiece));
  size_t written = 0;
  const uint8_t* next_in = stream.data();
  size_t avail_in = stream.size();
  while (true) {
    // Without a hint, 100,000 bytes grow the buffer from 4,096 by five doublings to 131,072.
    // Resizing may move the buffer, so next_out is worked out anew on each turn.
    if (written == out.size()) out.resize(out.size() * 2);
    uint8_t* next_out = out.data() + written;
    size_t avail_out = out.size() - written;
    BrotliDecoderResult r =
        BrotliDecoderDecompressStream(decoder.get(), &avail_in, &next_in, &avail_out, &next_out, nullptr);
    written = static_cast<size_t>(next_out - out.data());
    if (r == BROTLI_DECODER_RESULT_SUCCESS) {
      // Bytes after the end of the stream mean the entry is not one brotli stream.
      if (avail_in != 0) return std::nullopt;
      out.resize(written);
      return out;
    }
    if (r == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) continue;
    return std::nullopt;  // error, or the stream ends early
  }
}

}  // namespace velk::shell
