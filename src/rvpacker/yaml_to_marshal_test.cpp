/*
 * Checks the mapping from parsed YAML to Marshal nodes, case by case: refusals, number widths,
 * float and string texts, colours recognised by keys, class tags, and the scalar tags for Symbols
 * and raw bytes. A case usually runs from YAML text through parse and yaml_to_marshal into a tree,
 * whose root node is then compared with the expected kind, bytes, class name or instance
 * variables. The integer cases skip the parser and build their values directly, so that the limits
 * do not depend on how numbers are read. One case goes on to the Marshal writer and compares the
 * dumped bytes.
 */
#include "rvpacker/yaml_to_marshal.h"

#include <gtest/gtest.h>

#include "rvpacker/conversion_test_support.h"
#include "rvpacker/marshal_to_yaml.h"
#include "rvpacker/marshal_writer.h"
#include "rvpacker/yaml_test_print.h"

namespace velk::rvpacker {
namespace {
using marshal::Kind;
using marshal::Node;
using testing::parse;

// Keeps the tree together with the root id, because ids mean something only within their own tree.
// Children are added before their parent, so the root is the last node built and seldom node 0.
struct Built {
  marshal::Tree tree;
  marshal::NodeId root = 0;
  const Node& node() const { return tree[root]; }
  const Node& at(marshal::NodeId id) const { return tree[id]; }
};

// A refused value fails the test with its error text, but does not stop it; root then keeps its
// default 0.
Built build_value(const yaml::Value& v) {
  Built b;
  auto id = yaml_to_marshal(v, b.tree);
  EXPECT_TRUE(id.ok()) << (id.ok() ? "" : id.error());
  if (id.ok()) b.root = *id;
  return b;
}

Built build(std::string_view text) { return build_value(parse(text)); }

// Ruby cannot load an object whose class it cannot name, nor a Table whose header does not
// count its values, so such a value stops the pack, named by its place in the file.
TEST(YamlToMarshal, RefusesWhatTheGameCannotLoad) {
  struct Case {
    const char* yaml;
    const char* error;
  };
  // Object names are split at "::" and each segment must be a non-empty word starting with a
  // capital. "RPG::" ends in an empty segment, ":::Map" starts with one and "RPG::::Map" has one
  // in the middle. Lines and columns count from 1 and point at the refused tag itself: in "[1,
  // !ruby/object: ..." the "!" is the fifth character. The first Table has x 3, y 2 and no z,
  // which counts as 1, so it needs 6 values while its one data row holds 2.
  const Case cases[] = {
      {"!ruby/object: {}", "the class tag !ruby/object: names no Ruby class at line 1, column 1"},
      {"!ruby/object:rpg {}", "names no Ruby class"},
      {"!ruby/object:RPG:: {}", "names no Ruby class"},
      {"!ruby/object:::Map {}", "names no Ruby class"},
      {"!ruby/object:RPG::::Map {}", "names no Ruby class"},
      {"!ruby/object:1Map {}", "names no Ruby class"},
      {"[1, !ruby/object: {a: 1}]", "names no Ruby class at line 1, column 5"},
      {"!foo {a: 1}", "the class tag !foo names no Ruby class"},
      {"!Custom {a: 1}", "the class tag !Custom names no Ruby class"},
      {"! {a: 1}", "names no Ruby class"},
      {"!ruby/struct:Foo {a: 1}", "the class tag !ruby/struct:Foo names no Ruby class"},
      {"!ruby/hash:Foo {a: 1}", "the class tag !ruby/hash:Foo names no Ruby class"},
      {"!ruby/dump:Rect {a: 1}", "the class tag !ruby/dump:Rect names no Ruby class"},
      {"!ruby/symbol {a: 1}", "names no Ruby class"},
      {"a:\n  b: !ruby/dump: AQAAAA==", "the class tag !ruby/dump: names no Ruby class at line 2, column 6"},
      {"!ruby/dump:rect AQAAAA==", "the class tag !ruby/dump:rect names no Ruby class"},
      {"!ruby/dump:Rect 'not base64!'", "invalid Base64 text in a !ruby/dump:Rect value at line 1, column 1"},
      {"!binary 'not base64!'", "invalid Base64 text in a !binary value"},
      {"!ruby/object:RPG::Map\ndata: !ruby/object:Table\n  x: 3\n  y: 2\n  data: ['0001 0002']\n",
       "Table of 3 x 2 x 1 needs 6 values but holds 2 at line 2, column 7"},
      {"- !ruby/object:Table {x: 100000, y: 100000, z: 100000}",
       "Table of 100000 x 100000 x 100000 has more values than a Table can hold (2147483647) at line 1, column 3"},
  };
  for (const auto& c : cases) {
    marshal::Tree tree;
    auto id = yaml_to_marshal(parse(c.yaml), tree);
    ASSERT_FALSE(id.ok()) << c.yaml;
    // Searched as a part of the message, so that a case may leave out the place or the tag when
    // only the reason matters.
    EXPECT_NE(id.error().find(c.error), std::string::npos) << c.yaml << ": " << id.error();
  }
}

TEST(YamlToMarshal, IntegerWidths) {
  struct Case {
    yaml::Value value;
    Kind kind;
    bool negative;
    std::string bytes;
  };
  // Values on both sides of each limit. 2147483647 is the last Fixnum; 2147483648 is 0x80000000,
  // stored as an eight-byte magnitude with the lowest byte first, so 0x80 lands in the fourth
  // byte. INT64_MIN has the magnitude 2^63, which puts 0x80 in the last byte, with the sign kept
  // apart. UINT64_MAX exceeds the signed 64-bit range and becomes a Float, where rounding to a
  // double gives 2^64.
  const Case cases[] = {
      {yaml::Value(uint64_t{2147483647}), Kind::Fixnum, false, ""},
      {yaml::Value(yaml::NegInt{-2147483648LL}), Kind::Fixnum, false, ""},
      {yaml::Value(uint64_t{2147483648}), Kind::Bignum, false, std::string("\0\0\0\x80\0\0\0\0", 8)},
      {yaml::Value(yaml::NegInt{INT64_MIN}), Kind::Bignum, true, std::string("\0\0\0\0\0\0\0\x80", 8)},
      {yaml::Value(UINT64_MAX), Kind::Float, false, "18446744073709551616"},
  };
  for (const auto& c : cases) {
    const Built b = build_value(c.value);
    EXPECT_EQ(b.node().kind, c.kind);
    EXPECT_EQ(b.node().negative, c.negative);
    EXPECT_EQ(b.node().bytes, c.bytes);
  }
  // A Fixnum leaves bytes empty and keeps its number in its own field, which the table above does
  // not compare.
  EXPECT_EQ(build_value(yaml::Value(yaml::NegInt{-2147483648LL})).node().fixnum, INT32_MIN);
}

TEST(YamlToMarshal, FloatTextsAndStrings) {
  // A Float node holds text, so the sign of -0.0 has to survive in it, and a whole number loses
  // its ".0".
  const std::pair<const char*, const char*> floats[] = {{"1.0", "1"},    {"-0.0", "-0"},  {"0.5", "0.5"},
                                                        {".nan", "nan"}, {".inf", "inf"}, {"-.inf", "-inf"}};
  for (const auto& [yaml, text] : floats) EXPECT_EQ(build(yaml).node().bytes, text) << yaml;

  // Quoted digits stay a String, even when they spell a number too large for 64 bits.
  const Built s = build("'18446744073709551616'");
  ASSERT_EQ(s.node().kind, Kind::String);
  EXPECT_EQ(s.node().bytes, "18446744073709551616");
  ASSERT_EQ(s.node().ivars.size(), 1u);
  EXPECT_EQ(s.node().ivars[0].first, "E");
  EXPECT_EQ(s.at(s.node().ivars[0].second).kind, Kind::True);
}

TEST(YamlToMarshal, UntaggedMappingsByTheirKeys) {
  struct Case {
    const char* yaml;
    Kind kind;
    const char* class_name;
  };
  // Red, green and blue must all be there, long or short and freely mixed; the fourth key then
  // decides. Gray is tested before alpha, so a mapping with both is a Tone, and a lone "a" means
  // Tone too. Without a fourth key the mapping stays a Hash.
  const Case cases[] = {
      {"{r: 10, g: 20, b: 30, a: 40}", Kind::UserDefined, "Tone"},
      {"{red: 1, green: 2, blue: 3, alpha: 4}", Kind::UserDefined, "Color"},
      {"{red: 1, green: 2, blue: 3}", Kind::Hash, ""},
      {"{red: 1, g: 2, blue: 3, gray: 0, alpha: 9}", Kind::UserDefined, "Tone"},
      {"{red: x, green: null, blue: [], gray: true}", Kind::UserDefined, "Tone"},
      {"{red: 1, green: 2}", Kind::Hash, ""},
  };
  for (const auto& c : cases) {
    const Built b = build(c.yaml);
    EXPECT_EQ(b.node().kind, c.kind) << c.yaml;
    EXPECT_EQ(b.node().class_name, c.class_name) << c.yaml;
  }
  // Components that are not numbers count as zero instead of stopping the build: four components
  // of eight bytes each give 32 zero bytes.
  EXPECT_EQ(build("{red: x, green: null, blue: [], gray: true}").node().bytes, std::string(32, '\0'));
  // A Hash lists keys and values in turn, so items 0 and 2 are the keys 1 and "b".
  const Built h = build("{1: a, b: 2}");
  ASSERT_EQ(h.node().items.size(), 4u);
  EXPECT_EQ(h.at(h.node().items[0]).kind, Kind::Fixnum);
  EXPECT_EQ(h.at(h.node().items[2]).kind, Kind::String);
}

// Keeps order and repeats, so that the tests can see both.
std::vector<std::string> ivar_names(const Built& b) {
  std::vector<std::string> names;
  for (const auto& [name, id] : b.node().ivars) names.push_back(name);
  return names;
}

TEST(YamlToMarshal, TagsChooseTheClass) {
  using Names = std::vector<std::string>;
  // The short keys c, i and p are expanded only for command classes; in RPG::BGM below, c simply
  // becomes @c. A key that already starts with "@" does not get a second one.
  const Built command = build("!ruby/object:RPG::EventCommand {c: 101, i: 0, p: []}");
  EXPECT_EQ(command.node().class_name, "RPG::EventCommand");
  EXPECT_EQ(ivar_names(command), (Names{"@code", "@indent", "@parameters"}));
  EXPECT_EQ(ivar_names(build("!ruby/object:MoveCommand {code: 0, parameters: []}")), (Names{"@code", "@parameters"}));
  EXPECT_EQ(ivar_names(build("!ruby/object:RPG::BGM {name: a, '@volume': 80, c: 1}")),
            (Names{"@name", "@volume", "@c"}));
  // Keys that are not strings are turned into readable text before the "@" is put in front.
  EXPECT_EQ(ivar_names(build("!ruby/object:X {1: a, null: b, [1, 2]: c}")), (Names{"@1", "@null", "@[1, 2]"}));
  // Two keys that expand to the same name both stay, in their order; nothing is merged.
  EXPECT_EQ(ivar_names(build("!ruby/object:RPG::EventCommand {c: 1, code: 2}")), (Names{"@code", "@code"}));

  // An object tag counts only on a mapping, so a tagged sequence is built as a plain Array.
  EXPECT_EQ(build("!ruby/object:RPG::Map [1, 2]").node().kind, Kind::Array);
  EXPECT_EQ(build("!ruby/object:Game_Ext::Map_1 {}").node().class_name, "Game_Ext::Map_1");
  const Built table = build("!ruby/object:Table {x: 1, data: ['0005']}");
  EXPECT_EQ(table.node().kind, Kind::UserDefined);
  EXPECT_EQ(table.node().class_name, "Table");
}

TEST(YamlToMarshal, SymbolsBinaryAndForeignDumpsComeBack) {
  const Built symbol = build("!ruby/symbol rain");
  EXPECT_EQ(symbol.node().kind, Kind::Symbol);
  EXPECT_EQ(symbol.node().bytes, "rain");
  // Pure ASCII needs no encoding mark, so the Symbol has no instance variables.
  EXPECT_TRUE(symbol.node().ivars.empty());
  const Built digits = build("!ruby/symbol '12'");
  EXPECT_EQ(digits.node().kind, Kind::Symbol);
  // Non-ASCII: marked as UTF-8 the way Ruby dumps :"é", so it loads as that Symbol.
  Built accented = build("!ruby/symbol \"\u00e9\"");
  EXPECT_EQ(accented.node().kind, Kind::Symbol);
  // The writer takes the tree alone, while yaml_to_marshal only returns the id, so the root must
  // be set first.
  accented.tree.root = accented.root;
  // After the version bytes 4 and 8, "I" announces instance variables. Marshal stores small
  // positive numbers plus 5: 7 is the length 2 of the Symbol, the first 6 is one variable, the
  // second the length of its name "E"; "T" is true. The literal is split because "E" is a hex
  // digit and would be read as part of the escape \x06.
  EXPECT_EQ(marshal::write(accented.tree),
            "\x04\x08I:\x07\xc3\xa9\x06:\x06"
            "ET");
  const Built binary = build("!binary gqCCog==");
  EXPECT_EQ(binary.node().kind, Kind::String);
  EXPECT_EQ(binary.node().bytes, "\x82\xa0\x82\xa2");
  EXPECT_TRUE(binary.node().ivars.empty());  // raw bytes, no encoding
  // The length is given because the first byte is zero and would end a plain C string.
  EXPECT_EQ(build("!!binary AAE=").node().bytes, std::string("\0\x01", 2));
  const Built rect = build("!ruby/dump:Rect AQAAAA==");
  EXPECT_EQ(rect.node().kind, Kind::UserDefined);
  EXPECT_EQ(rect.node().class_name, "Rect");
  EXPECT_EQ(rect.node().bytes, std::string("\x01\0\0\0", 4));
  EXPECT_EQ(build("!ruby/object:Foo bar").node().kind, Kind::String);  // other tags on scalars mean nothing
  EXPECT_EQ(build("!ruby/struct:Foo [1]").node().kind, Kind::Array);
}

}  // namespace
}  // namespace velk::rvpacker
