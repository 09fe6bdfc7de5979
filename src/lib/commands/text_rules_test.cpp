/*
 * Pins the extension rules with a table of names, then checks that with_extension follows the same
 * rules when it replaces or appends.
 */
#include "lib/commands/text_rules.h"

#include <gtest/gtest.h>

namespace velk::commands {
namespace {

TEST(TextRules, Extensions) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"a.rb", "rb"},          {".rb", std::nullopt}, {".old.rb", "rb"},    {"name.", ""},
      {"plain", std::nullopt}, {".", std::nullopt},   {"..", std::nullopt}, {"a.tar.gz", "gz"},
  };
  for (const auto& [name, extension] : cases) {
    const auto got = extension_of(name);
    // The view is copied into a string to compare with the table, keeping "" for "name." distinct
    // from no extension.
    EXPECT_EQ(got ? std::optional<std::string>(std::string(*got)) : std::nullopt, extension) << name;
  }
  EXPECT_EQ(with_extension("Hero.old", "png"), "Hero.png");
  EXPECT_EQ(with_extension(".hidden", "png"), ".hidden.png");
  EXPECT_EQ(with_extension("Actor1", "PNG"), "Actor1.PNG");
}

}  // namespace
}  // namespace velk::commands
