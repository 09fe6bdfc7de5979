/*
 * Checks the YAML writer from three sides: exact text for chosen values, a round trip through
 * parse_document, and the reading of one shared sample by Ruby and by a Node package. Small
 * builders make the mappings, and expect_round_trip writes a value, parses the text and compares
 * the result with the value. For Ruby, canonical() renders the value in memory to the compact text
 * that an embedded script prints for the data it loaded, so the two must change together. Tests
 * that start another program skip themselves when it is absent.
 */
#include "rvpacker/yaml_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "rvpacker/yaml_reader.h"
#include "rvpacker/yaml_test_support.h"

namespace velk::yaml {
namespace {

using namespace std::string_literals;
using test::hex;
using test::on_path;
using test::run;
using test::TempFile;
using test::tricky_strings;

// Returns the text, so it can't use ASSERT, which needs a void function. A failed write is
// recorded and gives an empty string, and the caller goes on.
std::string write_ok(const Value& v) {
  auto r = write_document(v);
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
  return r.ok() ? std::move(r).value() : std::string();
}

// ASSERT leaves only this helper, so a caller's loop goes on to its next case. Tagged equality
// ignores line and column, so a parsed value can equal one built in memory. NaN is unequal to
// itself and can't be checked this way.
void expect_round_trip(const Value& v) {
  std::string text = write_ok(v);
  auto back = parse_document(text);
  ASSERT_TRUE(back.ok()) << back.error() << "\n" << text;
  EXPECT_EQ(back.value(), v) << text;
}

// Entries keep the order given, which is the order they are written in. Integers in these lists
// are spelled uint64_t{1}: a plain int converts equally well to bool, uint64_t and double, so the
// call would be ambiguous.
Value tagged_map(const char* cls, std::initializer_list<std::pair<Value, Value>> entries) {
  Mapping m;
  for (const auto& [k, v] : entries) m.insert_or_assign(k, v);
  return Value::tagged("!ruby/object:"s + cls, std::move(m));
}

Mapping map_of(std::initializer_list<std::pair<Value, Value>> entries) {
  Mapping m;
  for (const auto& [k, v] : entries) m.insert_or_assign(k, v);
  return m;
}

TEST(YamlWriter, LayoutOfATaggedDocument) {
  // Keys that can't stand before a colon on one line. An empty mapping counts as a collection too,
  // so it is written "? {}" with ": y" below it, while the integer 7 stays "7:".
  Mapping keyed;
  keyed.insert_or_assign(Sequence{uint64_t{1}, uint64_t{2}}, "x");
  keyed.insert_or_assign(Mapping(), "y");
  keyed.insert_or_assign(uint64_t{7}, Null{});
  Mapping events;
  events.insert_or_assign(
      uint64_t{1},
      tagged_map(
          "RPG::Event",
          {
              {"id", uint64_t{1}},
              {"name", "EV001"},
              {"pages", Sequence{tagged_map(
                            "RPG::Event::Page",
                            {
                                {"condition", tagged_map("RPG::Event::Page::Condition", {})},
                                {"list",
                                 Sequence{
                                     tagged_map("RPG::EventCommand",
                                                {{"c", uint64_t{101}},
                                                 {"i", uint64_t{0}},
                                                 {"p", Sequence{"", uint64_t{0}, Value::integer(-1), uint64_t{2}}}}),
                                     tagged_map("RPG::EventCommand",
                                                {{"c", uint64_t{0}}, {"i", uint64_t{0}}, {"p", Sequence{}}}),
                                 }},
                            })}},
          }));
  Value map = tagged_map(
      "RPG::Map",
      {
          {"autoplay_bgm", true},
          {"bgm", tagged_map("RPG::BGM", {{"name", "Town"}, {"pitch", uint64_t{100}}, {"volume", uint64_t{80}}})},
          {"data",
           tagged_map("Table",
                      {{"x", uint64_t{2}}, {"y", uint64_t{1}}, {"z", uint64_t{1}}, {"data", Sequence{"0000 ffff"}}})},
          {"encounter_list", Sequence{}},
          {"events", events},
          {"note", "line1\nline2"},
          {"scale", 1.0},
          {"weather", Value::tagged("!ruby/symbol", "rain")},
          {"nested",
           Sequence{Sequence{uint64_t{1}, uint64_t{2}}, Sequence{}, map_of({{"a", uint64_t{1}}, {"b", "12"}})}},
          {"keyed", keyed},
      });
  // Each level adds two columns: "pages" stands at 4, its dash at 6, "list" at 8, its dash at 10,
  // "p" at 12 and the items of "p" at 14. An untagged collection after a dash starts on the same
  // line, as in "- - 1"; a tagged one begins on the next line, since the tag ends the first.
  const char* expected =
      "--- !ruby/object:RPG::Map\n"
      "autoplay_bgm: true\n"
      "bgm: !ruby/object:RPG::BGM\n"
      "  name: Town\n"
      "  pitch: 100\n"
      "  volume: 80\n"
      "data: !ruby/object:Table\n"
      "  x: 2\n"
      "  y: 1\n"
      "  z: 1\n"
      "  data:\n"
      "    - 0000 ffff\n"
      "encounter_list: []\n"
      "events:\n"
      "  1: !ruby/object:RPG::Event\n"
      "    id: 1\n"
      "    name: EV001\n"
      "    pages:\n"
      "      - !ruby/object:RPG::Event::Page\n"
      "        condition: !ruby/object:RPG::Event::Page::Condition {}\n"
      "        list:\n"
      "          - !ruby/object:RPG::EventCommand\n"
      "            c: 101\n"
      "            i: 0\n"
      "            p:\n"
      "              - \"\"\n"
      "              - 0\n"
      "              - -1\n"
      "              - 2\n"
      "          - !ruby/object:RPG::EventCommand\n"
      "            c: 0\n"
      "            i: 0\n"
      "            p: []\n"
      "note: \"line1\\nline2\"\n"
      "scale: 1.0\n"
      "weather: !ruby/symbol rain\n"
      "nested:\n"
      "  - - 1\n"
      "    - 2\n"
      "  - []\n"
      "  - a: 1\n"
      "    b: \"12\"\n"
      "keyed:\n"
      "  ? - 1\n"
      "    - 2\n"
      "  : x\n"
      "  ? {}\n"
      "  : y\n"
      "  7: null\n";
  EXPECT_EQ(write_ok(map), expected);
  expect_round_trip(map);
}

TEST(YamlWriter, RootsAndSmallForms) {
  // Scalars and empty collections follow "---" on its line, and other collections start below it,
  // unless a tag comes first. In a tag, the blank, comma and brackets become %20, %2C, %5B and
  // %5D. A tag that doesn't begin with "!" is written in the "!<...>" form.
  const struct {
    Value value;
    const char* text;
  } cases[] = {
      {Null{}, "--- null\n"},
      {uint64_t{12}, "--- 12\n"},
      {"12", "--- \"12\"\n"},
      {Sequence{}, "--- []\n"},
      {Mapping(), "--- {}\n"},
      {Value::tagged("!ruby/object:RPG::Foo", Mapping()), "--- !ruby/object:RPG::Foo {}\n"},
      {Sequence{"a"}, "---\n- a\n"},
      {map_of({{"a", Sequence{"b"}}}), "---\na:\n  - b\n"},
      {Value::tagged("!ruby/object:Odd Name,[x]", Mapping()), "--- !ruby/object:Odd%20Name%2C%5Bx%5D {}\n"},
      {Value::tagged("tag:example.com,2000:x", "v"), "--- !<tag:example.com%2C2000:x> v\n"},
      {Sequence{Value::tagged("!ruby/object:X", map_of({{"k", "v"}}))}, "---\n- !ruby/object:X\n  k: v\n"},
      {map_of({{Value::tagged("!ruby/symbol", "k"), "v"}}), "---\n!ruby/symbol k: v\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(write_ok(c.value), c.text);
    expect_round_trip(c.value);
  }
}

TEST(YamlWriter, QuotesOnlyWhatNeedsIt) {
  const struct {
    std::string value;
    const char* text;
  } cases[] = {
      {"Town", "Town"},
      {"0000 0001 ffff", "0000 0001 ffff"},
      {"1F Dungeon", "1F Dungeon"},
      {"日本語", "日本語"},
      {"a:b", "a:b"},
      {"yes", "\"yes\""},
      {"Off", "\"Off\""},
      {"12", "\"12\""},
      {"0000", "\"0000\""},
      {"a #c", "\"a #c\""},
      {"tab\there", "\"tab\\there\""},
      {"a\nb\n", "\"a\\nb\\n\""},
      {"q\"\\", "q\"\\"},
      {"\"q\\", "\"\\\"q\\\\\""},
      {"y", "y"},
      {"\u0085\u2028\uFEFF\x01", "\"\\x85\\u2028\\uFEFF\\x01\""},
      {"nul\0"s, "\"nul\\0\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(write_ok(Sequence{c.value}), "---\n- "s + c.text + "\n");
  }
}

TEST(YamlWriter, TrickyStringsRoundTripInEveryPlace) {
  // Each string stands as root, item, mapping value, key and tagged scalar, since the writer
  // reaches these places by different paths. The neighbours "after" and "next" show whether a
  // badly written string would swallow what follows it.
  for (const std::string& s : tricky_strings()) {
    SCOPED_TRACE(s);
    expect_round_trip(Value(s));
    expect_round_trip(Sequence{s, "after"});
    expect_round_trip(map_of({{"k", s}, {"next", "v"}}));
    expect_round_trip(map_of({{s, "v"}, {"next", s}}));
    expect_round_trip(Value::tagged("!ruby/symbol", s));
  }
}

TEST(YamlWriter, FloatsAreShortestAndStayFloats) {
  const double inf = std::numeric_limits<double>::infinity();
  // The shortest digits come first, then ".0" if the mantissa has no point: 1e21 gives "1e+21",
  // split into "1" and "e+21", and ends as "1.0e+21". 123456789.125 has its point and is left
  // alone.
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {1.5, "1.5"},
      {1.0, "1.0"},
      {-0.0, "-0.0"},
      {0.0, "0.0"},
      {0.1, "0.1"},
      {100.0, "100.0"},
      {1e21, "1.0e+21"},
      {1.5e-7, "1.5e-07"},
      {123456789.125, "123456789.125"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {std::numeric_limits<double>::denorm_min(), "5.0e-324"},
      {inf, ".inf"},
      {-inf, "-.inf"},
      {std::numeric_limits<double>::quiet_NaN(), ".nan"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(write_ok(Value(c.value)), "--- "s + c.text + "\n");
    // NaN differs from itself, so for it only the text is compared.
    if (!std::isnan(c.value)) expect_round_trip(Value(c.value));
  }
  // Every float reads back bit for bit.
  uint64_t bits = 0x0123456789ABCDEFULL;
  for (int i = 0; i < 2000; ++i) {
    // A linear congruential step from a fixed start: unsigned overflow wraps by definition, so
    // each run tries the same bit patterns, with exponents of widely differing size.
    bits = bits * 6364136223846793005ULL + 1442695040888963407ULL;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    // ".nan" carries no payload bits, and NaN would fail the equality check in any case.
    if (std::isnan(d)) continue;
    expect_round_trip(Value(d));
  }
}

TEST(YamlWriter, IntegersAndKeysOfEveryKind) {
  Mapping m;
  m.insert_or_assign(uint64_t{1}, "int key");
  // Must stay apart from the integer key 1 above: the string is written as "1" in quotes, the
  // integer without.
  m.insert_or_assign("1", "string key");
  // The lowest signed and the highest unsigned integer, the two ends of what a Value can hold.
  m.insert_or_assign(Value(NegInt{INT64_MIN}), UINT64_MAX);
  m.insert_or_assign(Null{}, true);
  m.insert_or_assign(false, 1.5);
  m.insert_or_assign(2.5, Value::integer(-7));
  m.insert_or_assign(Sequence{uint64_t{1}, Sequence{"deep"}}, Sequence{"seq key"});
  m.insert_or_assign(map_of({{"a", uint64_t{1}}}), map_of({{"b", uint64_t{2}}}));
  m.insert_or_assign(tagged_map("RPG::Key", {{"x", uint64_t{1}}}), "tagged key");
  m.insert_or_assign(Sequence{}, Mapping());
  // Above the writer's limit of 1000 bytes for a key on one line, so the text already appended is
  // cut off again and the key is written in the "? " form.
  m.insert_or_assign(std::string(1500, 'k'), "long key");
  // The limit counts bytes as written: 600 + 600 letters, two for the escaped line break and two
  // quotes make 1204.
  m.insert_or_assign(std::string(600, 'a') + "\n" + std::string(600, 'b'), "long quoted key");
  expect_round_trip(m);
  // Puts the same entries two and four columns deep, where the first key shares its line with the
  // dash and the later ones are padded.
  expect_round_trip(Sequence{m, Sequence{m}});
}

TEST(YamlWriter, RefusesWhatItCannotWrite) {
  // The error is matched as a part of the message. The byte position counts from 0: "bad " fills
  // bytes 0 to 3, so the wrong byte is number 4.
  const struct {
    Value value;
    const char* error;
  } cases[] = {
      {Value("bad \xff byte"), "not valid UTF-8 (byte 4)"},
      {Value("\xC0\x80"), "not valid UTF-8"},          // overlong
      {Value("\xED\xA0\x80"), "not valid UTF-8"},      // surrogate
      {Value("\xF4\x90\x80\x80"), "not valid UTF-8"},  // beyond U+10FFFF
      {Value("\xE6\x97"), "not valid UTF-8"},          // cut short
      {map_of({{"\xff", "v"}}), "not valid UTF-8"},
      {Value::tagged("", Mapping()), "empty tag"},
      {Value::tagged("!a", Value::tagged("!b", Mapping())), "a tag around another tagged value"},
      {Value::tagged("!bad\xff", Mapping()), "tag is not valid UTF-8"},
  };
  for (const auto& c : cases) {
    auto r = write_document(c.value);
    ASSERT_FALSE(r.ok()) << c.error;
    EXPECT_NE(r.error().find(c.error), std::string::npos) << r.error();
  }
}

TEST(YamlWriter, DepthMatchesWhatTheReaderAccepts) {
  // The empty sequence is level 1 and each turn wraps one more around it. At 256 levels, 255
  // blocks surround the "[]", which the writer counts as one more level and still accepts; at 257
  // it refuses.
  auto nested = [](int levels) {
    Value v = Sequence{};
    for (int i = 1; i < levels; ++i) v = Sequence{std::move(v)};
    return v;
  };
  expect_round_trip(nested(kMaxDepth));
  auto r = write_document(nested(kMaxDepth + 1));
  ASSERT_FALSE(r.ok());
  // The number is spelled out, so a change of kMaxDepth must be made here too.
  EXPECT_NE(r.error().find("nesting deeper than 256 levels"), std::string::npos);
}

// --- Other readers of our output ---

// The same canonical text as the Ruby script below gives for the loaded data.
std::string canonical(const Value& v) {
  // A letter marks the type, so values that look alike stay apart: the integer 1 gives "i1", the
  // string "1" gives "s31" and the float 1.0 gives "d3ff0000000000000".
  if (v.is<Null>()) return "n";
  if (const auto* b = v.get<bool>()) return *b ? "t" : "f";
  if (const auto* u = v.get<uint64_t>()) return "i" + std::to_string(*u);
  if (const auto* n = v.get<NegInt>()) return "i" + std::to_string(n->value);
  if (const auto* d = v.get<double>()) {
    // The bits are printed from the highest digit down, which matches Ruby's big-endian pack('G'):
    // 1.5 gives 3ff8000000000000 on both sides. Comparing bits also tells -0.0 from 0.0.
    uint64_t bits;
    std::memcpy(&bits, d, sizeof bits);
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(bits));
    return "d"s + buf;
  }
  if (const auto* s = v.get<std::string>()) return "s" + hex(*s);
  if (const auto* seq = v.get<Sequence>()) {
    std::string out = "[";
    for (size_t i = 0; i < seq->size(); ++i) out += (i ? "," : "") + canonical((*seq)[i]);
    return out + "]";
  }
  if (const auto* m = v.get<Mapping>()) {
    std::string out = "{";
    bool first = true;
    for (const auto& [k, val] : m->entries()) {
      out += (first ? "" : ",") + canonical(k) + ":" + canonical(val);
      first = false;
    }
    return out + "}";
  }
  // From here the value must be a tagged one of two shapes: a symbol around a string, or a
  // "!ruby/object:" tag around a mapping whose keys are strings. The pointers are used unchecked,
  // so the sample must keep to these.
  const auto* t = v.get<Tagged>();
  if (t->tag == "!ruby/symbol") return "y" + hex(*t->inner->get<std::string>());
  std::string out = "o" + std::string(t->tag.text().substr(std::strlen("!ruby/object:"))) + "{";
  bool first = true;
  for (const auto& [k, val] : t->inner->get<Mapping>()->entries()) {
    out += (first ? "" : ",") + *k.get<std::string>() + ":" + canonical(val);
    first = false;
  }
  return out + "}";
}

// The empty classes are there for the loader to instantiate; a class added to the sample must be
// declared here too. Object keys become instance variables, whose leading "@" is cut off by [1..],
// and they are listed in the order they were set, so entry order is compared as well.
const char* kRubyCanonical = R"RUBY(
require 'yaml'
module RPG
  class Map; end
  class BGM; end
  class Event; class Page; class Condition; end; end; end
  class EventCommand; end
end
class Table; end
def canon(v)
  case v
  when nil then 'n'
  when true then 't'
  when false then 'f'
  when Integer then "i#{v}"
  when Float then 'd' + [v].pack('G').unpack1('H*')
  when String then 's' + v.b.unpack1('H*')
  when Symbol then 'y' + v.to_s.b.unpack1('H*')
  when Array then '[' + v.map { |x| canon(x) }.join(',') + ']'
  when Hash then '{' + v.map { |k, x| canon(k) + ':' + canon(x) }.join(',') + '}'
  else
    'o' + v.class.name + '{' + v.instance_variables.map { |n| n.to_s[1..] + ':' + canon(v.instance_variable_get(n)) }.join(',') + '}'
  end
end
print canon(YAML.unsafe_load(File.read(ARGV[0], encoding: 'UTF-8')))
)RUBY";

Value sample_for_other_readers() {
  Sequence strings;
  Mapping by_key;
  for (const std::string& s : tricky_strings()) {
    strings.push_back(s);
    // A string listed twice would be held once here, while the page library test expects as many
    // keys as strings, so tricky_strings() must not repeat itself.
    by_key.insert_or_assign(s, s);
  }
  Mapping events;
  events.insert_or_assign(
      uint64_t{1},
      tagged_map("RPG::Event",
                 {{"id", uint64_t{1}},
                  {"name", "EV001"},
                  {"pages", Sequence{tagged_map(
                                "RPG::Event::Page",
                                {{"condition", tagged_map("RPG::Event::Page::Condition", {})},
                                 {"list", Sequence{
                                              tagged_map("RPG::EventCommand", {{"c", uint64_t{101}},
                                                                               {"i", uint64_t{0}},
                                                                               {"p", Sequence{"yes", uint64_t{0}}}}),
                                          }}})}}}));
  // NaN can be part of this sample because both readers' results are compared as text, not by
  // Value equality.
  return tagged_map(
      "RPG::Map",
      {
          {"strings", strings},
          {"by_key", by_key},
          {"numbers", Sequence{uint64_t{0}, UINT64_MAX, Value(NegInt{INT64_MIN}), 1.5, -0.0, 1e21, 5e-324, 0.1,
                               std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN(), true, false, Null{}}},
          {"bgm", tagged_map("RPG::BGM", {{"name", "Town"}, {"volume", uint64_t{80}}})},
          {"table", tagged_map("Table", {{"x", uint64_t{2}}, {"data", Sequence{"0000 ffff", "0001 0002"}}})},
          {"events", events},
          {"weather", Value::tagged("!ruby/symbol", "rain")},
          {"empty", Sequence{Sequence{}, Mapping(), tagged_map("RPG::BGM", {})}},
      });
}

TEST(YamlWriter, RubyReadsTheSameData) {
  if (!on_path("ruby")) GTEST_SKIP() << "ruby is not on PATH";
  Value sample = sample_for_other_readers();
  TempFile script(kRubyCanonical);
  TempFile yaml(write_ok(sample));
  // Error output is joined to the result, so a Ruby exception shows up in the reported difference.
  std::string out = run("ruby " + script.path.string() + " " + yaml.path.string() + " 2>&1");
  std::string expected = canonical(sample);
  // Compared inside EXPECT_TRUE so that a failure reports the first difference instead of two very
  // long texts.
  EXPECT_TRUE(out == expected) << test::first_difference(out, expected);
}

// The page's YAML library: one process reads every string back, as values and as keys.
TEST(YamlWriter, PageLibraryReadsTheSameStrings) {
  const std::string module = std::string(VELK_SOURCE_DIR) + "/node_modules/yaml";
  if (!on_path("node") || !std::filesystem::exists(module)) GTEST_SKIP() << "node or the yaml package is missing";
  Value sample = sample_for_other_readers();
  const std::string js = std::string(VELK_SOURCE_DIR) + "/src/rvpacker/testdata/page_yaml/read_tricky_strings.mjs";
  TempFile yaml(write_ok(sample));
  std::string out = run("node " + js + " " + module + " " + yaml.path.string() + " 2>&1");

  std::string strings;
  // Builds a JSON list body of hex strings: "a" and "b" give "61","62". The quotes are added even
  // for an empty string, so emptiness of the list still marks the first item.
  for (const std::string& s : tricky_strings()) strings += (strings.empty() ? "\"" : ",\"") + hex(s) + "\"";
  // The same list is expected three times: as sequence items, as keys and as mapping values.
  // JavaScript numbers are doubles, so the two extreme integers come back rounded, as
  // 18446744073709552000 and -9223372036854776000. The "yes" in "command" must still be a string.
  std::string expected = "{\"strings\":[" + strings + "],\"keys\":[" + strings + "],\"values\":[" + strings +
                         "],\"numbers\":[\"0\",\"18446744073709552000\",\"-9223372036854776000\",\"1.5\",\"-0\","
                         "\"1e+21\",\"5e-324\",\"0.1\",\"Infinity\",\"-Infinity\",\"NaN\",\"true\",\"false\",\"null\"],"
                         "\"table\":[\"0000 ffff\",\"0001 0002\"],\"command\":[\"yes\",0],\"weather\":\"rain\"}";
  EXPECT_TRUE(out == expected) << test::first_difference(out, expected);
}

}  // namespace
}  // namespace velk::yaml
