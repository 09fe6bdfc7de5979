#include "lib/shell/answer_deflate.h"

#include <zlib.h>

#include <limits>
#include <new>

namespace velk::shell {

std::optional<std::string> deflate_large_body(std::string_view body) {
  if (body.size() <= kDeflateThreshold || body.size() > std::numeric_limits<uLong>::max()) return std::nullopt;
  // The fastest level: map texts still shrink to about a tenth, and the worker's time matters.
  constexpr int kLevel = 1;
  std::string out;
  try {
    out.resize(compressBound(static_cast<uLong>(body.size())));
  } catch (const std::bad_alloc&) {
    return std::nullopt;  // no room for the copy: the plain answer still goes
  }
  uLongf size = static_cast<uLongf>(out.size());
  const int done = compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(body.data()),
                             static_cast<uLong>(body.size()), kLevel);
  if (done != Z_OK) return std::nullopt;
  out.resize(size);
  out.shrink_to_fit();
  return out;
}

CallResponse encoded(CallResponse response, AnswerForm form) {
  if (!form.deflate_large) return response;
  if (std::optional<std::string> deflated = deflate_large_body(response.body)) {
    response.body = std::move(*deflated);
    response.deflated = true;
  }
  return response;
}

}  // namespace velk::shell
