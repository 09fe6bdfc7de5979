#include "lib/commands/text_rules.h"

#include <gtest/gtest.h>

namespace velk::commands {
namespace {

TEST(TextRules, Base64) {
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

TEST(TextRules, Extensions) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"a.rb", "rb"},          {".rb", std::nullopt}, {".old.rb", "rb"},    {"name.", ""},
      {"plain", std::nullopt}, {".", std::nullopt},   {"..", std::nullopt}, {"a.tar.gz", "gz"},
  };
  for (const auto& [name, extension] : cases) {
    const auto got = extension_of(name);
    EXPECT_EQ(got ? std::optional<std::string>(std::string(*got)) : std::nullopt, extension) << name;
  }
  EXPECT_EQ(with_extension("Hero.old", "png"), "Hero.png");
  EXPECT_EQ(with_extension(".hidden", "png"), ".hidden.png");
  EXPECT_EQ(with_extension("Actor1", "PNG"), "Actor1.PNG");
}

TEST(TextRules, TrimsUnicodeWhiteSpace) {
  EXPECT_EQ(trim_unicode_whitespace(" \t#x\r\n"), "#x");
  EXPECT_EQ(trim_unicode_whitespace("\xE3\x80\x80"
                                    "a b"
                                    "\xE2\x80\xAF"),
            "a b");
  EXPECT_EQ(trim_unicode_whitespace("\xC2\x85\xE2\x80\xA8"), "");
  // A byte-order mark is not white space.
  EXPECT_EQ(trim_unicode_whitespace("\xEF\xBB\xBF#"), "\xEF\xBB\xBF#");
  // U+001F is not white space either.
  EXPECT_EQ(trim_unicode_whitespace("\x1f"), "\x1f");
}

}  // namespace
}  // namespace velk::commands
