/*
 * Maps a page URL to a built-in file and wraps it as a response. The URL is first reduced to a
 * path, which is then tried under four keys until one can be read from the asset table. The
 * content type comes from the bytes found, and from the requested path when they carry no known
 * signature. The functions keep no state between calls, so the answer depends on the arguments
 * alone.
 */
#include "lib/shell/page_request.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

#include "base/system_text.h"

namespace velk::shell {
namespace {

// Gives 0 to 15, or -1 for a character that is not a hex digit; the decoders test for the negative
// value before they combine two digits.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The length is checked first, so a body shorter than the prefix is never read past its end.
bool starts_with_ci(std::span<const uint8_t> body, size_t at, std::string_view prefix) {
  if (body.size() < at + prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(body[at + i]) != std::tolower(static_cast<unsigned char>(prefix[i]))) return false;
  }
  return true;
}

bool starts_with(std::span<const uint8_t> body, std::string_view prefix) {
  return body.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), body.begin(),
                                                    [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
}

// The signatures are string_view literals because some hold zero bytes: as a plain C string, one
// that begins with a zero would be empty and match every body.
std::optional<std::string> type_from_signature(std::span<const uint8_t> body) {
  using namespace std::string_view_literals;
  if (starts_with(body, "\x89PNG\r\n\x1a\n"sv)) return "image/png";
  if (starts_with(body, "\xFF\xD8\xFF"sv)) return "image/jpeg";
  if (starts_with(body, "GIF87a"sv) || starts_with(body, "GIF89a"sv)) return "image/gif";
  // Bytes 4 to 7 hold a length that varies, so they are skipped; the size check also keeps
  // subspan(8) within the body.
  if (starts_with(body, "RIFF"sv) && body.size() >= 12 && starts_with(body.subspan(8), "WEBP"sv)) return "image/webp";
  if (starts_with(body, "\x00\x00\x01\x00"sv)) return "image/x-icon";
  if (starts_with(body, "wOFF"sv)) return "font/woff";
  if (starts_with(body, "wOF2"sv)) return "font/woff2";
  if (starts_with(body, "\x00\x01\x00\x00"sv) || starts_with(body, "OTTO"sv) || starts_with(body, "true"sv)) {
    return "application/font-sfnt";
  }
  // The literal is split because "a" is a hex digit: written in one piece, it would be taken into
  // the escape before it.
  if (starts_with(body,
                  "\x00"
                  "asm"sv))
    return "application/wasm";
  if (starts_with(body, "%PDF-"sv)) return "application/pdf";
  // A start page reached through the fall-backs must still be shown as a page.
  size_t at = 0;
  while (at < body.size() && (body[at] == ' ' || body[at] == '\t' || body[at] == '\r' || body[at] == '\n')) ++at;
  if (starts_with_ci(body, at, "<!doctype html") || starts_with_ci(body, at, "<html")) return "text/html";
  return std::nullopt;
}

// Looks for the dot after the last slash, so a dot in a folder name does not count. "LICENSE" has
// no dot and gives application/octet-stream, while an unlisted extension such as "data.unknownext"
// ends at text/html.
std::string type_from_extension(std::string_view path) {
  size_t slash = path.find_last_of('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos) return "application/octet-stream";
  std::string ext(name.substr(dot + 1));
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kTypes{{
      {"html", "text/html"},
      {"htm", "text/html"},
      {"js", "text/javascript"},
      {"mjs", "text/javascript"},
      {"css", "text/css"},
      {"json", "application/json"},
      {"png", "image/png"},
      {"svg", "image/svg+xml"},
      {"ico", "image/x-icon"},
      {"ttf", "application/font-sfnt"},
      {"woff", "font/woff"},
      {"woff2", "font/woff2"},
      {"wasm", "application/wasm"},
      {"txt", "text/plain"},
      {"map", "application/json"},
      {"webp", "image/webp"},
  }};
  for (const auto& [e, type] : kTypes) {
    if (e == ext) return std::string(type);
  }
  return "text/html";
}

}  // namespace

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie within the text: in "%4" at the end, i + 2 equals the size and the "%"
    // is copied as it stands.
    if (text[i] == '%' && i + 2 < text.size()) {
      int hi = hex_value(text[i + 1]);
      int lo = hex_value(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

std::optional<std::string> percent_decode_strict(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    // A digit beyond the end counts as -1, so a cut-off escape fails in the same test as a wrong
    // digit.
    const int hi = i + 1 < text.size() ? hex_value(text[i + 1]) : -1;
    const int lo = i + 2 < text.size() ? hex_value(text[i + 2]) : -1;
    if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) return std::nullopt;
    out.push_back(static_cast<char>(hi * 16 + lo));
    i += 2;
  }
  return out;
}

// The cuts come before decoding, so an encoded "%3F" or "%23" becomes part of the path instead of
// starting a query or fragment. In the same way a final "%2F" is kept, while a plain final "/" is
// dropped.
std::string page_path_of(std::string_view url, std::string_view origin) {
  url = url.substr(0, url.find_first_of("?#"));
  std::string_view path = url.starts_with(origin) ? url.substr(origin.size()) : std::string_view{};
  if (path.ends_with('/')) path.remove_suffix(1);
  std::string decoded = lossy_utf8(percent_decode(path));
  if (decoded.empty()) return "index.html";
  if (decoded.front() == '/') decoded.erase(0, 1);
  return decoded;
}

std::string content_type_for(std::string_view path, std::span<const uint8_t> body) {
  if (auto sniffed = type_from_signature(body)) return *sniffed;
  return type_from_extension(path);
}

PageResponse answer_page_request(const AssetTable& assets, std::string_view url, std::string_view origin) {
  const std::string p = page_path_of(url, origin);
  // For "docs" these are "/docs", "/docs.html", "/docs/index.html" and "/index.html". The start
  // page comes last, so that a path known only to the page's own script still opens the page.
  const std::array<std::string, 4> candidates{"/" + p, "/" + p + ".html", "/" + p + "/index.html", "/index.html"};

  PageResponse response;
  response.allow_origin = std::string(origin);
  for (const std::string& key : candidates) {
    std::optional<std::vector<uint8_t>> bytes = assets.lookup(key);
    if (!bytes) continue;
    // Judged by the key that matched, not by the request, so a start page served for "settings" is
    // cleaned up too. Other files keep their exact bytes.
    if (key.ends_with(".html")) {
      std::string text = lossy_utf8(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
      bytes->assign(text.begin(), text.end());
    }
    response.status = 200;
    // The type is asked for the requested path: "guide" has no extension, and it is the "<html" at
    // the start of the body that makes it text/html.
    response.content_type = content_type_for(p, *bytes);
    response.body = std::move(*bytes);
    return response;
  }
  response.status = 500;
  response.content_type = "text/plain";
  const std::string message = "asset not found: " + p;
  response.body.assign(message.begin(), message.end());
  return response;
}

}  // namespace velk::shell
