/*
 * Compares the JSON written for small YAML texts with exact expected strings, so key order,
 * escapes and number spelling all count. One test keeps the tags and one leaves them out, with
 * partly the same inputs to show the difference. The others cover keys that have no usable name
 * and the number spelling that key names rest on.
 */
#include "rvpacker/yaml_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "rvpacker/yaml_reader.h"

namespace velk::yaml {
namespace {

// Writes with the default mode, tags kept. A parse failure is recorded and returns early, as there
// is no value to write.
std::string json_of(std::string_view yaml_text) {
  auto value = yaml::parse_document(yaml_text);
  EXPECT_TRUE(value.ok()) << yaml_text;
  if (!value) return "";
  std::string out;
  auto written = append_value_json(out, *value);
  EXPECT_TRUE(written.ok()) << yaml_text;
  return out;
}

TEST(YamlJson, WritesValuesTheWayThePageReadsThemWithTheirTags) {
  // Numeric keys are named by value, not by spelling: 0x10 becomes "16" and 1.50 becomes "1.5".
  // Among values 1.0 loses its fraction, and -0.0 keeps its sign. An extra "!" goes in front of a
  // leading one, so "a!" stays as it is.
  const std::pair<const char*, const char*> cases[] = {
      {"~", "null"},
      {"[true, false, 0, 18446744073709551615, -9223372036854775808]",
       "[true,false,0,18446744073709551615,-9223372036854775808]"},
      {"[1.5, 1.0, -0.0, 1e300, .inf, -.inf]", "[1.5,1,-0,1e+300,1e999,-1e999]"},
      {".nan", R"({"!":"!!float","!inner":".nan"})"},
      {"\"a \\\"q\\\" \\u00e9\\n\"", R"("a \"q\" é\n")"},
      // Keys as JavaScript names them, in the file's order.
      {"{b: 1, 2: x, 1.50: y, 1e21: z, ~: n, true: t, 0x10: h}",
       R"({"b":1,"2":"x","1.5":"y","1e+21":"z","":"n","true":"t","16":"h"})"},
      {"--- !ruby/object:RPG::Map\nbgm: !ruby/object:RPG::BGM\n  name: Town\nlist: []\n",
       R"({"!":"!ruby/object:RPG::Map","bgm":{"!":"!ruby/object:RPG::BGM","name":"Town"},"list":[]})"},
      {"[!ruby/symbol rain, !binary aGk=, !foo [1], !ruby/object:Empty {}]",
       R"([{"!":"!ruby/symbol","!inner":"rain"},{"!":"!binary","!inner":"aGk="},{"!":"!foo","!inner":[1]},{"!":"!ruby/object:Empty"}])"},
      // A key of the file cannot stand for the tag or its inner value.
      {"{'!': 1, '!inner': 2, '!!x': 3, a!: 4}", R"({"!!":1,"!!inner":2,"!!!x":3,"a!":4})"},
      {"{!ruby/symbol key: 1}", R"({"key":1})"},
  };
  for (const auto& [yaml_text, json] : cases) EXPECT_EQ(json_of(yaml_text), json) << yaml_text;
}

// Without tags: the plain values the page's readers make of the tagged form, or no plain form.
TEST(YamlJson, WritesThePlainValuesWithoutTags) {
  const std::pair<const char*, const char*> cases[] = {
      {"--- !ruby/object:RPG::Map\nbgm: !ruby/object:RPG::BGM\n  name: Town\nlist: []\n",
       R"({"bgm":{"name":"Town"},"list":[]})"},
      {"[!ruby/symbol rain, !binary aGk=, !foo [1], !ruby/object:Empty {}, !ruby/string 5]",
       R"(["rain","aGk=",[1],{},"5"])"},
      // Keys as they are: no tag key stands beside them.
      {"{'!': 1, '!inner': 2, '!!x': 3, !ruby/symbol key: 4}", R"({"!":1,"!inner":2,"!!x":3,"key":4})"},
      {"[1.5, -7, 1e300]", "[1.5,-7,1e+300]"},
      // What JSON.parse does not give back as the page's readers have it.
      {".nan", "<none>"},
      {"[1, .inf]", "<none>"},
      {"{a: [-.inf]}", "<none>"},
      {"[-0.0]", "<none>"},
      {"[!!float .nan]", "<none>"},
      {"[!x {a: .nan}]", "<none>"},
  };
  for (const auto& [yaml_text, json] : cases) {
    auto value = yaml::parse_document(yaml_text);
    ASSERT_TRUE(value.ok()) << yaml_text;
    std::string out;
    // The text is looked at after a successful write; on failure it may hold a fragment such as
    // "[1,", which must not be compared.
    EXPECT_EQ(append_value_json(out, *value, JsonTags::kLeftOut) ? out : "<none>", json) << yaml_text;
  }
}

TEST(YamlJson, RefusesKeysThePageCannotName) {
  // The pairs collide across kinds: the integer 1 with the text '1', a tagged with an untagged
  // "a", and the float 1.0 with the integer 1, since both are named "1".
  const std::pair<const char*, const char*> cases[] = {
      {"? [1, 2]\n: x\n", "a mapping key is a collection, which the page's values cannot name"},
      {"{1: a, '1': b}", "two keys of a mapping have the same name, which the page's values cannot tell apart"},
      {"{a: 1, !ruby/symbol a: 2}",
       "two keys of a mapping have the same name, which the page's values cannot tell apart"},
      {"x: {1.0: a, 1: b}", "two keys of a mapping have the same name, which the page's values cannot tell apart"},
  };
  for (const auto& [yaml_text, error] : cases) {
    auto value = yaml::parse_document(yaml_text);
    ASSERT_TRUE(value.ok()) << yaml_text;
    std::string out;
    auto written = append_value_json(out, *value);
    ASSERT_FALSE(written.ok()) << yaml_text;
    EXPECT_EQ(written.error(), error) << yaml_text;
  }
  // Keys of several kinds with names of their own.
  EXPECT_EQ(json_of("{1: a, '2': b, !ruby/symbol c: 3, ~: d}"), R"({"1":"a","2":"b","c":3,"":"d"})");
}

TEST(YamlJson, NamesNumbersAsJavaScriptDoes) {
  const double inf = std::numeric_limits<double>::infinity();
  // The values sit on both sides of each change of form: 1e20 is written out and 1e21 has an
  // exponent, as 1e-6 is written out and 123e-9 is not. The last one is stored as 2^64, whose 17
  // shortest digits are filled up with three zeros to 20 places.
  const std::pair<double, const char*> cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {1.0, "1"},
      {-2.5, "-2.5"},
      {0.1, "0.1"},
      {1e21, "1e+21"},
      {1e20, "100000000000000000000"},
      {123e-9, "1.23e-7"},
      {1e-6, "0.000001"},
      {1.5e300, "1.5e+300"},
      {inf, "Infinity"},
      {-inf, "-Infinity"},
      {std::nan(""), "NaN"},
      {18446744073709551615.0, "18446744073709552000"},
  };
  for (const auto& [number, text] : cases) EXPECT_EQ(javascript_number_text(number), text) << text;
}

}  // namespace
}  // namespace velk::yaml
