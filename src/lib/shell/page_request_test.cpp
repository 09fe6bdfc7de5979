/*
 * Checks page requests and the asset table against real brotli streams made on the spot. A fixture
 * compresses small files and keeps their bytes, and the table built from it only views them.
 * Requests then go through the same lookup, decoding and typing as in the program, with the
 * expected body and type listed for each URL. The last tests call the table and the decoder
 * directly, for repeated lookups and damaged streams.
 */
#include "lib/shell/page_request.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <deque>

namespace velk::shell {
namespace {

constexpr std::string_view kOrigin = "velk://localhost";
constexpr std::string_view kIndex = "<!doctype html><title>start</title>";

// A small table of real brotli streams; the streams live as long as the fixture.
class Assets {
 public:
  // The length goes in as the room available and comes back as the compressed size, to which the
  // buffer is then cut. The content's own size is stored as the hint.
  Assets& add(std::string_view key, std::string_view content) {
    std::string out(BrotliEncoderMaxCompressedSize(content.size()) + 16, '\0');
    size_t length = out.size();
    EXPECT_TRUE(BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, content.size(),
                                      reinterpret_cast<const uint8_t*>(content.data()), &length,
                                      reinterpret_cast<uint8_t*>(out.data())));
    out.resize(length);
    return raw(key, out, content.size());
  }
  // Stores the bytes as given, so a test can plant a stream that is not brotli. The entry views
  // the kept strings, not the arguments, which may be temporary.
  Assets& raw(std::string_view key, std::string_view stream, size_t size = 0) {
    const std::string& kept = streams_.emplace_back(stream);
    const std::string& kept_key = keys_.emplace_back(key);
    entries_.push_back({kept_key, {reinterpret_cast<const uint8_t*>(kept.data()), kept.size()}, size});
    return *this;
  }
  AssetTable table() const { return AssetTable(entries_); }

 private:
  // Deques, because adding at the end leaves the earlier strings where they are. A vector would
  // move them as it grows, and the entries' views of short strings would dangle.
  std::deque<std::string> streams_;
  std::deque<std::string> keys_;
  std::vector<AssetEntry> entries_;
};

std::string body_of(const PageResponse& r) { return std::string(r.body.begin(), r.body.end()); }

// Returned by value without copying: moving a deque keeps its strings in place, whereas a copied
// fixture would have entries viewing the strings of the first one.
Assets page_fixture() {
  Assets assets;
  // The binary contents are given with their lengths, 8 signature bytes and 4 dots for the PNG, 4
  // and 4 for the font, since a zero byte would end a plain literal early.
  assets.add("/index.html", kIndex)
      .add("/assets/index-abc.js", "export const x = 1;")
      .add("/assets/index-abc.css", "body{}")
      .add("/my file.txt", "spaced")
      .add("/guide.html", "<html>guide</html>")
      .add("/docs/index.html", "<html>docs</html>")
      .add("/velk-studio.png", std::string_view("\x89PNG\r\n\x1a\n....", 12))
      .add("/assets/codicon-x.ttf", std::string_view("\x00\x01\x00\x00....", 8))
      .add("/data.unknownext", "plain")
      .add("/LICENSE", "no extension")
      .raw("/broken.js", "this is not brotli");
  return assets;
}

TEST(PageRequest, AnswersEachRequestWithTheRightFile) {
  // The fixture needs a name of its own here: the table views its strings and would outlive a
  // temporary.
  const Assets assets = page_fixture();
  const AssetTable table = assets.table();
  struct Case {
    std::string url;
    std::string body;
    std::string type;
  };
  // Each case takes a different way through the lookup: "/settings" falls through to the start
  // page, "/guide" is found by adding ".html", and "/docs/" by adding "/index.html". The file with
  // an unlisted extension is typed text/html, the one with no extension application/octet-stream.
  const std::vector<Case> cases = {
      {"velk://localhost", std::string(kIndex), "text/html"},
      {"velk://localhost/", std::string(kIndex), "text/html"},
      {"velk://localhost/index.html", std::string(kIndex), "text/html"},
      {"velk://localhost/assets/index-abc.js?v=3&x", "export const x = 1;", "text/javascript"},
      {"velk://localhost/assets/index-abc.js#top", "export const x = 1;", "text/javascript"},
      {"velk://localhost/assets/index-abc.css", "body{}", "text/css"},
      {"velk://localhost/settings", std::string(kIndex), "text/html"},
      {"velk://localhost/my%20file.txt", "spaced", "text/plain"},
      {"velk://localhost/guide", "<html>guide</html>", "text/html"},
      {"velk://localhost/docs/", "<html>docs</html>", "text/html"},
      {"velk://localhost/velk-studio.png", std::string("\x89PNG\r\n\x1a\n....", 12), "image/png"},
      {"velk://localhost/assets/codicon-x.ttf", std::string("\x00\x01\x00\x00....", 8), "application/font-sfnt"},
      {"velk://localhost/data.unknownext", "plain", "text/html"},
      {"velk://localhost/LICENSE", "no extension", "application/octet-stream"},
      // Outside the origin the path is empty: the start page.
      {"https://example.com/assets/index-abc.js", std::string(kIndex), "text/html"},
      // A stream that does not decompress counts as missing.
      {"velk://localhost/broken.js", std::string(kIndex), "text/html"},
  };
  for (const Case& c : cases) {
    PageResponse r = answer_page_request(table, c.url, kOrigin);
    EXPECT_EQ(r.status, 200) << c.url;
    EXPECT_EQ(body_of(r), c.body) << c.url;
    EXPECT_EQ(r.content_type, c.type) << c.url;
    EXPECT_EQ(r.allow_origin, kOrigin) << c.url;
  }
}

// The table holds a script but no "/index.html", so all four candidates fail. The message names
// the reduced path, "settings", without the slashes of the URL.
TEST(PageRequest, WithoutAStartPageAnUnknownPathIsA500) {
  Assets assets;
  assets.add("/assets/index-abc.js", "x");
  PageResponse r = answer_page_request(assets.table(), "velk://localhost/settings/", kOrigin);
  EXPECT_EQ(r.status, 500);
  EXPECT_EQ(r.content_type, "text/plain");
  EXPECT_EQ(r.allow_origin, kOrigin);
  EXPECT_EQ(body_of(r), "asset not found: settings");
}

TEST(PageRequest, PathOfARequest) {
  // In "a%2Fb%zz%4" the first escape becomes "/", "zz" are not hex digits, and "%4" is one digit
  // short.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"velk://localhost", "index.html"},
      {"velk://localhost/", "index.html"},
      {"velk://localhost/a/b/", "a/b"},
      {"velk://localhost/a%2Fb%zz%4", "a/b%zz%4"},  // malformed escapes stay as written
      {"velk://localhost/%FF", "\xEF\xBF\xBD"},     // invalid UTF-8 becomes U+FFFD
      {"velk://localhost/x?y#z", "x"},
      {"other://x/y", "index.html"},
  };
  for (const auto& [url, path] : cases) EXPECT_EQ(page_path_of(url, kOrigin), path) << url;
}

TEST(PageRequest, HtmlTextIsPassedAsValidUtf8) {
  Assets assets;
  // C3 opens a two-byte sequence, but "(" cannot continue it, so that one byte is replaced and the
  // "(" is kept.
  assets.add("/index.html", "<html>\xC3(</html>");
  PageResponse r = answer_page_request(assets.table(), "velk://localhost/", kOrigin);
  EXPECT_EQ(body_of(r), "<html>\xEF\xBF\xBD(</html>");
}

// Changing the first result must not show in the second, which proves that lookups share no
// buffer.
TEST(PageAssets, LookupDecompressesAFreshCopyEachTime) {
  Assets assets;
  const std::string big(100000, 'z');  // more than one 4,096-byte piece
  assets.add("/big.js", big);
  const AssetTable table = assets.table();
  auto first = table.lookup("/big.js");
  ASSERT_TRUE(first);
  EXPECT_EQ(std::string(first->begin(), first->end()), big);
  (*first)[0] = 'a';
  auto second = table.lookup("/big.js");
  EXPECT_EQ((*second)[0], 'z');
  EXPECT_FALSE(table.lookup("/missing.js"));
}

TEST(PageAssets, TrailingBytesAfterTheStreamAreRefused) {
  Assets assets;
  assets.add("/a.js", "alpha");
  AssetTable table = assets.table();
  const AssetEntry* entry = table.find("/a.js");
  ASSERT_NE(entry, nullptr);
  // A copy that can be lengthened; the entry's own stream stays whole for the other two checks.
  std::string stream(reinterpret_cast<const char*>(entry->stream.data()), entry->stream.size());
  EXPECT_TRUE(brotli_decompress(entry->stream));
  stream += "junk";
  EXPECT_FALSE(brotli_decompress({reinterpret_cast<const uint8_t*>(stream.data()), stream.size()}));
  // Half of the stream leaves the decoder asking for more input, which counts as a failure, not as
  // a shorter result.
  EXPECT_FALSE(brotli_decompress({reinterpret_cast<const uint8_t*>(stream.data()), entry->stream.size() / 2}));
}

}  // namespace
}  // namespace velk::shell
