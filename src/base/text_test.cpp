#include <gtest/gtest.h>

#include "base/base64_text.h"
#include "base/unicode_space.h"
#include "base/utf8.h"

namespace velk {
namespace {

TEST(BaseText, Base64) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\xff\xfe\x00", 3), "//4A"},
      {std::string("\xfb\xff", 2), "+/8="},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(base64_encode(bytes), text);
}

TEST(BaseText, TrimsUnicodeWhiteSpace) {
  EXPECT_EQ(trim_white_space(" \t#x\r\n"), "#x");
  EXPECT_EQ(trim_white_space("\xE3\x80\x80"
                             "a b"
                             "\xE2\x80\xAF"),
            "a b");
  EXPECT_EQ(trim_white_space("\xC2\x85\xE2\x80\xA8"), "");
  // A byte-order mark is not white space.
  EXPECT_EQ(trim_white_space("\xEF\xBB\xBF#"), "\xEF\xBB\xBF#");
  // U+001F is not white space either.
  EXPECT_EQ(trim_white_space("\x1f"), "\x1f");
}

TEST(BaseText, Utf8Walker) {
  struct Case {
    std::string bytes;
    bool valid;
    std::string lossy;
  };
  const std::string r = "\xEF\xBF\xBD";
  const std::vector<Case> cases = {
      {"plain", true, "plain"},
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", true, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"a\xE9"
       "b",
       false, "a" + r + "b"},                      // Latin-1
      {"\xC0\xAF", false, r + r},                  // overlong: no valid prefix
      {"\xED\xA0\x80", false, r + r + r},          // surrogate
      {"\xF4\x90\x80\x80", false, r + r + r + r},  // past U+10FFFF
      {"\xE2\x82", false, r},                      // cut short: one maximal prefix
      {"\xF0\x9F\x98x", false, r + "x"},
      // Across the eight-byte steps of an ASCII run.
      {"12345678\xE9", false, "12345678" + r},
      {"1234567\xC3\xA9"
       "12345678",
       true,
       "1234567\xC3\xA9"
       "12345678"},
      {"1234567812345678\xE2\x82", false, "1234567812345678" + r},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << c.lossy;
    EXPECT_EQ(lossy_utf8(c.bytes), c.lossy);
  }
  EXPECT_EQ(decode_utf8("\xE2\x82\xAC", 0).code, 0x20ACu);
}

TEST(BaseText, Utf8EncoderAtEachLength) {
  // The last and first code of each byte length, and the last of all.
  for (const uint32_t code : {0x0u, 0x7Fu, 0x80u, 0x7FFu, 0x800u, 0xFFFFu, 0x10000u, 0x10FFFFu}) {
    std::string bytes;
    append_utf8(bytes, code);
    const Utf8Char decoded = decode_utf8(bytes, 0);
    EXPECT_EQ(decoded.code, code);
    EXPECT_EQ(decoded.length, bytes.size()) << code;
  }
}

}  // namespace
}  // namespace velk
