#include "lib/shell/answer_deflate.h"

#include <zlib.h>

#include <limits>
#include <new>

namespace velk::shell {

Deflate deflate_asked(std::string_view accept_encoding) {
  if (accept_encoding == kDeflate) return Deflate::Zlib;
  if (accept_encoding == kDeflateRaw) return Deflate::Raw;
  return Deflate::None;
}

std::optional<std::string> deflate_large_body(std::string_view body, Deflate form) {
  if (form == Deflate::None || body.size() <= kDeflateThreshold || body.size() > std::numeric_limits<uInt>::max()) {
    return std::nullopt;
  }
  // The fastest level: map texts still shrink to about a tenth, and the worker's time matters.
  constexpr int kLevel = 1;
  // Negative window bits make raw deflate: no header, and no checksum to compute on either side.
  const int window_bits = form == Deflate::Raw ? -MAX_WBITS : MAX_WBITS;
  z_stream stream{};
  if (deflateInit2(&stream, kLevel, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY) != Z_OK) return std::nullopt;
  std::string out;
  try {
    out.resize(deflateBound(&stream, static_cast<uLong>(body.size())));
  } catch (const std::bad_alloc&) {
    deflateEnd(&stream);
    return std::nullopt;  // no room for the copy: the plain answer still goes
  }
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
  stream.avail_in = static_cast<uInt>(body.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int done = deflate(&stream, Z_FINISH);
  const size_t size = stream.total_out;
  deflateEnd(&stream);
  if (done != Z_STREAM_END) return std::nullopt;
  out.resize(size);
  out.shrink_to_fit();
  return out;
}

CallResponse encoded(CallResponse response, AnswerForm form) {
  if (std::optional<std::string> deflated = deflate_large_body(response.body, form.deflate_large)) {
    response.body = std::move(*deflated);
    response.deflated = true;
  }
  return response;
}

}  // namespace velk::shell
