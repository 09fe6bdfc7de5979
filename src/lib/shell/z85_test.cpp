/*
 * Checks the encoder against a known pair and a refused length, then the invoke keys that share
 * its alphabet: their form, freshness and comparison.
 */
#include "lib/shell/z85.h"

#include <gtest/gtest.h>

#include "lib/shell/invoke_key.h"

namespace velk::shell {
namespace {

TEST(Z85, EncodesThePublishedTestVector) {
  const uint8_t bytes[] = {0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
  Result<std::string> text = z85_encode(bytes);
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(*text, "HelloWorld");
}

TEST(Z85, RefusesALengthThatIsNotAMultipleOfFour) {
  const uint8_t bytes[] = {1, 2, 3};
  EXPECT_FALSE(z85_encode(bytes).ok());
}

TEST(InvokeKey, IsTwentyZ85CharactersAndFreshEachTime) {
  Result<std::string> first = make_invoke_key();
  Result<std::string> second = make_invoke_key();
  ASSERT_TRUE(first.ok());
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(first->size(), kInvokeKeyLength);
  // npos here means that no character falls outside the alphabet.
  EXPECT_EQ(first->find_first_not_of(kZ85Alphabet), std::string::npos) << *first;
  EXPECT_NE(*first, *second);
}

TEST(InvokeKey, MatchesOnlyTheSameKey) {
  const std::string key = "HelloWorldHelloWorld";
  EXPECT_TRUE(invoke_key_matches(key, key));
  // Differs in the case of the last letter alone, so a match that ignores case or stops early
  // fails here.
  EXPECT_FALSE(invoke_key_matches(key, "HelloWorldHelloWorlD"));
  // A true prefix of the key must not match either.
  EXPECT_FALSE(invoke_key_matches(key, "HelloWorld"));
  EXPECT_FALSE(invoke_key_matches(key, ""));
  EXPECT_FALSE(invoke_key_matches("", ""));  // no key set: nothing is admitted
}

}  // namespace
}  // namespace velk::shell
