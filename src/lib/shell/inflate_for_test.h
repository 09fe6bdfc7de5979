#pragma once
// Inflates a deflated body in the tests, as the page does: the zlib format, or raw deflate.
#include <zlib.h>

#include <string>
#include <string_view>

namespace velk::shell {

inline std::string inflate_for_test(std::string_view deflated, bool raw = false) {
  z_stream stream{};
  if (inflateInit2(&stream, raw ? -MAX_WBITS : MAX_WBITS) != Z_OK) return "<inflateInit failed>";
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data()));
  stream.avail_in = static_cast<uInt>(deflated.size());
  std::string out;
  char piece[1 << 16];
  int done = Z_OK;
  while (done == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(piece);
    stream.avail_out = sizeof piece;
    done = inflate(&stream, Z_NO_FLUSH);
    out.append(piece, sizeof piece - stream.avail_out);
  }
  inflateEnd(&stream);
  return done == Z_STREAM_END ? out : "<not a whole zlib stream>";
}

}  // namespace velk::shell
