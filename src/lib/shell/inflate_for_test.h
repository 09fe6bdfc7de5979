#pragma once
// Inflates a zlib-format body in the tests, as the page does.
#include <zlib.h>

#include <string>
#include <string_view>

namespace velk::shell {

inline std::string inflate_for_test(std::string_view deflated) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return "<inflateInit failed>";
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
