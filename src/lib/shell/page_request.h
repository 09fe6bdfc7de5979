#pragma once
// Turns a page request of the web view into one of the built-in files.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lib/shell/page_assets.h"

namespace velk::shell {

struct PageResponse {
  int status = 200;
  std::string content_type;
  std::string allow_origin;  // the page's origin, sent as Access-Control-Allow-Origin
  std::vector<uint8_t> body;
};

// "%" followed by two hex digits becomes that byte. Lenient: anything else stays as written.
// Strict: a malformed escape, or one that gives a zero byte, makes the whole text none.
std::string percent_decode(std::string_view text);
std::optional<std::string> percent_decode_strict(std::string_view text);

// The path P that a request URL names: query and fragment cut, the origin taken off (a URL
// outside the origin names nothing), one trailing "/" dropped, percent-decoded as lossy UTF-8,
// "index.html" when empty, without its leading "/".
std::string page_path_of(std::string_view url, std::string_view origin);

// Content type from the body's file signature, else from the extension of the path.
std::string content_type_for(std::string_view path, std::span<const uint8_t> body);

// Looks up P, then P.html, P/index.html and the start page; 500 when none is there.
PageResponse answer_page_request(const AssetTable& assets, std::string_view url, std::string_view origin);

}  // namespace velk::shell
