#include "lib/shell/answer_deflate.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <new>
#include <vector>

#include "base/on_cores.h"

namespace velk::shell {
namespace {

// The fastest level: map texts still shrink to about a tenth, and the worker's time matters.
constexpr int kLevel = 1;
// Deflate looks back at most this far.
constexpr size_t kWindow = size_t{1} << MAX_WBITS;
// Room past deflateBound for the empty block a sync flush ends with.
constexpr size_t kFlushRoom = 16;

// `input` deflated in one stream primed with `dictionary`, the bytes before it. The last piece
// ends the stream; any other ends on a byte boundary, not final, so that the next one follows on.
std::optional<std::string> deflate_piece(std::string_view input, std::string_view dictionary, int window_bits,
                                         bool last) {
  z_stream stream{};
  if (deflateInit2(&stream, kLevel, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY) != Z_OK) return std::nullopt;
  if (!dictionary.empty() && deflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(dictionary.data()),
                                                  static_cast<uInt>(dictionary.size())) != Z_OK) {
    deflateEnd(&stream);
    return std::nullopt;
  }
  std::string out;
  try {
    out.resize(deflateBound(&stream, static_cast<uLong>(input.size())) + (last ? 0 : kFlushRoom));
  } catch (const std::bad_alloc&) {
    deflateEnd(&stream);
    return std::nullopt;  // no room for the copy: the plain answer still goes
  }
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
  stream.avail_in = static_cast<uInt>(input.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int done = deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
  const size_t size = stream.total_out;
  const bool whole = last ? done == Z_STREAM_END : done == Z_OK && stream.avail_in == 0 && stream.avail_out > 0;
  deflateEnd(&stream);
  if (!whole) return std::nullopt;
  out.resize(size);
  out.shrink_to_fit();
  return out;
}

// A large raw answer deflated a segment a core and joined: one stream to the inflater, since every
// segment but the last ends on a byte boundary and none but the last is final. Each is primed with
// the window before it, so that it may refer back across the seam and the ratio stays.
std::optional<std::string> deflate_in_segments(std::string_view body) {
  const size_t count = (body.size() + kDeflateSegment - 1) / kDeflateSegment;
  std::vector<std::optional<std::string>> pieces(count);
  run_on_cores(count, [&](size_t i) {
    const size_t start = i * kDeflateSegment;
    const size_t primed = std::min(start, kWindow);
    // A helper thread must not throw: a segment with no room stays missing, and the answer then
    // goes in one stream.
    try {
      pieces[i] = deflate_piece(body.substr(start, kDeflateSegment), body.substr(start - primed, primed), -MAX_WBITS,
                                i + 1 == count);
    } catch (const std::bad_alloc&) {
      pieces[i].reset();
    }
  });
  size_t size = 0;
  for (const std::optional<std::string>& piece : pieces) {
    if (!piece) return std::nullopt;
    size += piece->size();
  }
  std::string out;
  out.reserve(size);
  for (const std::optional<std::string>& piece : pieces) out += *piece;
  return out;
}

}  // namespace

Deflate deflate_asked(std::string_view accept_encoding) {
  if (accept_encoding == kDeflate) return Deflate::Zlib;
  if (accept_encoding == kDeflateRaw) return Deflate::Raw;
  return Deflate::None;
}

std::optional<std::string> deflate_large_body(std::string_view body, Deflate form) {
  if (form == Deflate::None || body.size() <= kDeflateThreshold || body.size() > std::numeric_limits<uInt>::max()) {
    return std::nullopt;
  }
  if (form == Deflate::Raw && body.size() > kDeflateInSegmentsFrom) {
    try {
      if (std::optional<std::string> joined = deflate_in_segments(body)) return joined;
    } catch (const std::bad_alloc&) {
    }
    // No room for the segments, or zlib failed on one: one stream, as smaller answers go.
  }
  // Negative window bits make raw deflate: no header, and no checksum to compute on either side.
  return deflate_piece(body, {}, form == Deflate::Raw ? -MAX_WBITS : MAX_WBITS, true);
}

CallResponse encoded(CallResponse response, AnswerForm form) {
  if (std::optional<std::string> deflated = deflate_large_body(response.body, form.deflate_large)) {
    response.body = std::move(*deflated);
    response.deflated = true;
  }
  return response;
}

}  // namespace velk::shell
