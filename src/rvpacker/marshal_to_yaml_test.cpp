/*
 * Checks the value mapping by building small trees by hand, converting them and comparing the
 * result with a YAML value, written directly or parsed from text. The cases cover the integer
 * limits, values that become null or tagged, repeated hash keys, object key names and user dumps.
 * Two tests expect an error instead: a Table whose sizes exceed its data and an array that
 * contains itself.
 */
#include "rvpacker/marshal_to_yaml.h"

#include <gtest/gtest.h>

#include <cmath>

#include "rvpacker/conversion_test_support.h"
#include "rvpacker/yaml_test_print.h"

namespace velk::rvpacker {
namespace {
using marshal::Kind;
using testing::le32;
using testing::parse;
using testing::TreeBuilder;
using yaml::Value;

// A failed conversion is recorded as a test failure with its message and gives null, so the
// remaining checks of the test still run.
Value convert(TreeBuilder& b, marshal::NodeId id) {
  auto v = marshal_to_yaml(b.tree, id);
  EXPECT_TRUE(v.ok()) << (v.ok() ? "" : v.error());
  return v.ok() ? std::move(v).value() : Value();
}

std::string le_bytes(uint64_t v, size_t n) {
  std::string out;
  // The k < 8 test pads longer magnitudes with zeros and keeps the shift below 64 bits, beyond
  // which it would be undefined.
  for (size_t k = 0; k < n; ++k) out.push_back(static_cast<char>(k < 8 ? (v >> (8 * k)) & 0xFF : 0));
  return out;
}

TEST(MarshalToYaml, Integers) {
  struct Case {
    const char* name;
    bool negative;
    std::string magnitude;
    Value expected;
  };
  // The cases sit on both sides of each limit: 2^63 still fits eight bytes yet is text when
  // positive and an integer when negative. Ten zero bytes exceed the eight-byte limit and
  // therefore give the text "0", not the number.
  const Case cases[] = {
      {"2^62 in 8 bytes", false, le_bytes(uint64_t{1} << 62, 8), Value(uint64_t{1} << 62)},
      {"2^64 needs 9 bytes", false, std::string(8, '\0') + "\x01", Value("18446744073709551616")},
      {"-2^63 is still an integer", true, le_bytes(uint64_t{1} << 63, 8), Value(yaml::NegInt{INT64_MIN})},
      {"-(2^63 + 1) is a digit string", true, le_bytes((uint64_t{1} << 63) + 1, 8), Value("-9223372036854775809")},
      {"2^63 is a digit string", false, le_bytes(uint64_t{1} << 63, 8), Value("9223372036854775808")},
      {"ten zero bytes", false, std::string(10, '\0'), Value("0")},
      {"short magnitude", true, "\x05", Value(yaml::NegInt{-5})},
  };
  for (const auto& c : cases) {
    TreeBuilder b;
    EXPECT_EQ(convert(b, b.bignum(c.negative, c.magnitude)), c.expected) << c.name;
  }
  TreeBuilder b;
  EXPECT_EQ(convert(b, b.fixnum(-5)), Value(yaml::NegInt{-5}));
  EXPECT_EQ(convert(b, b.fixnum(2147483647)), Value(uint64_t{2147483647}));
}

TEST(MarshalToYaml, FloatsStringsSymbolsAndOddKinds) {
  TreeBuilder b;
  EXPECT_EQ(convert(b, b.node(Kind::Float, "1.5")), Value(1.5));
  // NaN is unequal to itself, so this case asks isnan in place of an equality check.
  EXPECT_TRUE(std::isnan(*convert(b, b.node(Kind::Float, "nan")).get<double>()));
  EXPECT_EQ(convert(b, b.node(Kind::Float, "1.5x")), Value());
  EXPECT_EQ(convert(b, b.str("héllo")), Value("héllo"));
  // Not UTF-8 (Shift-JIS here): kept byte for byte as Base64.
  EXPECT_EQ(convert(b, b.str("\x82\xa0\x82\xa2")), Value::tagged("!binary", Value("gqCCog==")));
  EXPECT_EQ(convert(b, b.node(Kind::Symbol, "rain")), Value::tagged("!ruby/symbol", Value("rain")));
  for (Kind kind : {Kind::Regexp, Kind::Struct, Kind::Class, Kind::Module}) {
    EXPECT_EQ(convert(b, b.node(kind, "x", "X")), Value());
  }
  const auto wrapped = b.node(Kind::UserClass, {}, "MyString");
  // The wrapped value is attached after the node is made; the class name "MyString" leaves no
  // trace in the result.
  b.tree[wrapped].items = {b.str("inner")};
  EXPECT_EQ(convert(b, wrapped), Value("inner"));
}

TEST(MarshalToYaml, HashesKeepFirstPlaceOfRepeatedKeys) {
  TreeBuilder b;
  // String "a" first maps to 1 and is later set to 3 in its original place ahead of 7. The symbol
  // a is a separate key because its tag is part of the value.
  const auto h = b.hash({b.str("a"), b.fixnum(1), b.fixnum(7), b.fixnum(2), b.str("a"), b.fixnum(3),
                         b.node(Kind::Symbol, "a"), b.fixnum(4)});
  // The default 99 does not appear in the expected mapping.
  b.tree[h].hash_default = b.fixnum(99);
  EXPECT_EQ(convert(b, h), parse("{a: 3, 7: 2, !ruby/symbol a: 4}"));
}

TEST(MarshalToYaml, ObjectsAndTheirKeys) {
  TreeBuilder b;
  const auto params = b.array({b.str(""), b.fixnum(0)});
  const auto command =
      b.object("RPG::EventCommand", {{"@code", b.fixnum(101)}, {"@indent", b.fixnum(0)}, {"@parameters", params}});
  EXPECT_EQ(convert(b, command), parse("!ruby/object:RPG::EventCommand {c: 101, i: 0, p: ['', 0]}"));
  // The same variable names under another class keep their full keys, so shortening depends on the
  // class and not on the variable.
  const auto move = b.object("RPG::MoveCommand", {{"@code", b.fixnum(1)}, {"@parameters", b.array({})}});
  EXPECT_EQ(convert(b, move), parse("!ruby/object:RPG::MoveCommand {code: 1, parameters: []}"));
  // Variable order is kept as stored, whatever the class usually has.
  const auto bgm = b.object(
      "RPG::BGM", {{"@volume", b.fixnum(80)}, {"@name", b.str("Town")}, {"@@odd", b.fixnum(1)}, {"bare", b.fixnum(2)}});
  EXPECT_EQ(convert(b, bgm), parse("!ruby/object:RPG::BGM {volume: 80, name: Town, '@odd': 1, bare: 2}"));
  // An empty class name is tagged as Object.
  EXPECT_EQ(convert(b, b.object("", {})), parse("!ruby/object:Object {}"));
}

TEST(MarshalToYaml, UserDefinedDumps) {
  TreeBuilder b;
  // The five 32-bit numbers are followed by two little-endian 16-bit values, 1 and 2, printed as
  // 0001 0002. The explicit length 4 is needed because a plain literal would end at its first zero
  // byte.
  const auto table = b.node(Kind::UserDefined, le32({1, 2, 1, 1, 2}) + std::string("\x01\x00\x02\x00", 4), "Table");
  EXPECT_EQ(convert(b, table), parse("!ruby/object:Table {x: 2, y: 1, z: 1, data: ['0001 0002']}"));
  // Another class keeps its name and bytes, so it packs back as the same dump.
  const auto rect = b.node(Kind::UserDefined, std::string("\x01\x00\x00\x00", 4), "Rect");
  EXPECT_EQ(convert(b, rect), Value::tagged("!ruby/dump:Rect", Value("AQAAAA==")));
  // The sizes multiply to 1,000,000,000 values while no value bytes follow, so the conversion has
  // to fail.
  const auto damaged = b.node(Kind::UserDefined, le32({3, 1000, 1000, 1000, 0}), "Table");
  EXPECT_FALSE(marshal_to_yaml(b.tree, damaged).ok());
}

TEST(MarshalToYaml, RefusesATreeThatLoopsBack) {
  TreeBuilder b;
  const auto a = b.array({});
  // The array is its own only item, so each level leads to the same node again. Depths 0 to 2048
  // pass, and the call at 2049 returns the error.
  b.tree[a].items.push_back(a);
  EXPECT_FALSE(marshal_to_yaml(b.tree, a).ok());
}

}  // namespace
}  // namespace velk::rvpacker
