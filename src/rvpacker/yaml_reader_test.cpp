/*
 * Checks the reader by parsing short texts and comparing the result with values built by hand, or
 * an error with part of its expected text. Most tests loop over a table of cases and name the
 * current text in the failure output, so one bad case does not hide the others. The later tests
 * give root keys to leave out and hold the outcome against what a full read gives. One test runs
 * the page's YAML library through Node and is skipped where that is not installed.
 */
#include "rvpacker/yaml_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "rvpacker/yaml_left_out.h"
#include "rvpacker/yaml_test_support.h"

namespace velk::yaml {
namespace {

// Uses EXPECT because gtest's ASSERT macros need a function returning void. After a failed parse
// it gives a default Value, so the caller's comparison still runs.
Value parse_ok(std::string_view text) {
  auto r = parse_document(text);
  EXPECT_TRUE(r.ok()) << "text: " << text << "\nerror: " << (r.ok() ? "" : r.error());
  return r.ok() ? std::move(r).value() : Value();
}

// An unexpected success gives an empty string, in which the callers' searches find nothing, so
// they fail as well.
std::string parse_error(std::string_view text) {
  auto r = parse_document(text);
  EXPECT_FALSE(r.ok()) << "text: " << text;
  return r.ok() ? "" : r.error();
}

// Takes const pairs, as an initializer list hands them out, and so copies each key and value. If a
// key is given twice, the last one wins.
Mapping map_of(std::initializer_list<std::pair<Value, Value>> entries) {
  Mapping m;
  for (const auto& [k, v] : entries) m.insert_or_assign(k, v);
  return m;
}

// Each text is a whole document whose root is one scalar. The cases sit on the edges of the
// schema: `012` is decimal 12, `0o8` has a digit that is not octal and stays text, and
// 18446744073709551615 is the largest integer kept before the next one turns into a float.
TEST(YamlReader, PlainScalarsResolveAsTheCoreSchema) {
  // Expected for `.inf`, and also for `1e999`, which is too large for a double. At the other end
  // `1e-999` becomes zero.
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* text;
    // The C++ type chosen in each case matters: `uint64_t{0}` is an integer and `-0.0` a float,
    // while a string literal stands for text that did not resolve.
    Value expected;
  } cases[] = {
      {"~", Null{}},
      {"null", Null{}},
      {"Null", Null{}},
      {"NULL", Null{}},
      {"nULL", "nULL"},
      {"true", true},
      {"True", true},
      {"TRUE", true},
      {"false", false},
      {"FALSE", false},
      {"tRUE", "tRUE"},
      {"yes", "yes"},
      {"no", "no"},
      {"on", "on"},
      {"off", "off"},
      {"0", uint64_t{0}},
      {"-0", uint64_t{0}},
      {"+12", uint64_t{12}},
      {"012", uint64_t{12}},
      {"-42", Value::integer(-42)},
      {"18446744073709551615", UINT64_MAX},
      {"-9223372036854775808", Value(NegInt{INT64_MIN})},
      // Beyond 64 bits: the nearest float.
      {"18446744073709551616", 18446744073709551616.0},
      {"-9223372036854775809", -9223372036854775808.0},
      {"0x1F", uint64_t{31}},
      {"0xffffffffffffffff", UINT64_MAX},
      {"0x10000000000000000", 18446744073709551616.0},
      {"0o17", uint64_t{15}},
      {"0o8", "0o8"},
      {"-0x10", "-0x10"},
      {"0b101", "0b101"},
      {"1.5", 1.5},
      {"-0.0", -0.0},
      {"1.", 1.0},
      {".5", 0.5},
      {"+.5", 0.5},
      {"1e3", 1000.0},
      {"1.0e+21", 1e21},
      {"2E-3", 0.002},
      {"1e999", inf},
      {"-1e999", -inf},
      {"1e-999", 0.0},
      {"-1e-999", -0.0},
      {".inf", inf},
      {"-.Inf", -inf},
      {"+.INF", inf},
      {"1_000", "1_000"},
      {"1:20", "1:20"},
      {"2001-12-14", "2001-12-14"},
      {"e3", "e3"},
      {".", "."},
      {"1e", "1e"},
      {"abc", "abc"},
      {"0000 0001 ffff", "0000 0001 ffff"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Value v = parse_ok(c.text);
    EXPECT_EQ(v, c.expected);
  }
  // Kept out of the table because a NaN is not equal to itself, so the comparison used there would
  // say nothing.
  for (const char* nan : {".nan", ".NaN", ".NAN"}) {
    Value v = parse_ok(nan);
    // Stops the test here if the type is wrong, since the next line dereferences the pointer to
    // the double.
    ASSERT_TRUE(v.is<double>()) << nan;
    EXPECT_TRUE(std::isnan(*v.get<double>()));
  }
}

// Text that would resolve when plain, such as `12` or `true`, must stay a string once quoted. The
// block cases cover the three ways to end: `|` keeps one final line break, `|-` none, and `|+` all
// of them.
TEST(YamlReader, QuotedAndBlockScalarsAreStrings) {
  using namespace std::string_literals;
  const struct {
    const char* text;
    // A std::string because one expected text ends in a NUL. Its literal has the `s` suffix, which
    // keeps the full length where a C string would stop. In the same case the escape `\x85` names
    // the character U+0085, hence the two bytes C2 85.
    std::string expected;
  } cases[] = {
      {"'12'", "12"},
      {"\"true\"", "true"},
      {"''", ""},
      {"\"\"", ""},
      {"'it''s'", "it's"},
      {"\"a\\tb\\n\\x85\\u2028\\0\"", "a\tb\n\xC2\x85\xE2\x80\xA8\0"s},
      {"|\n  line 1\n  line 2  \n", "line 1\nline 2  \n"},
      {"|-\n  keep\n", "keep"},
      {"|+\n  keep\n\n", "keep\n\n"},
      {">-\n  folded\n  text\n", "folded text"},
      {"plain\n  continued", "plain continued"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_ok(c.text), Value(c.expected));
  }
}

// Characters the page's library writes raw: YAML 1.2 reads them as ordinary
// characters, in every scalar style.
TEST(YamlReader, RawSpecialCharactersAreContent) {
  // Each case is a sequence of one item. Two literals are cut in the middle because a C++ hex
  // escape takes every hex digit that follows: `\x85b` would be read as a single escape, not as a
  // byte and the letter b.
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"- a\x7f\n", "a\x7f"},
      {"- \xc2\x80\xc2\x9f\n", "\xc2\x80\xc2\x9f"},
      {"- a\xc2\x85"
       "b\n",
       "a\xc2\x85"
       "b"},
      {"- \"\xe2\x80\xa8\"\n", "\xe2\x80\xa8"},
      {"- 'x\xe2\x80\xa9y'\n", "x\xe2\x80\xa9y"},
      {"- |-\n  \xef\xbb\xbfline\n", "\xef\xbb\xbfline"},
      {"- \xef\xbf\xbe\xef\xbf\xbf\n", "\xef\xbf\xbe\xef\xbf\xbf"},
      {"- \"x\xc2\x85y\" # comment\xc2\x85\n", "x\xc2\x85y"},
      // A byte order mark that opens the text is not content.
      {"\xef\xbb\xbf- x\n", "x"},
      // The private-use characters themselves pass through untouched.
      {"- \xf4\x8f\xbc\x80\n", "\xf4\x8f\xbc\x80"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_ok(c.text), Value(Sequence{c.expected}));
  }
  // A text holding both is read by libyaml alone, which refuses the raw control.
  EXPECT_NE(parse_error("- \xf4\x8f\xbc\x80\x7f\n").find("control characters are not allowed"), std::string::npos);
  // Keys get them back too, also at the start of a line.
  Mapping keyed;
  // An ordinary entry comes first, so that the mark U+FEFF stands on the second line. There it no
  // longer opens the text and must be kept as the first character of the key.
  keyed.insert_or_assign("a", uint64_t{1});
  keyed.insert_or_assign("\xef\xbb\xbfk\x7f", "v");
  EXPECT_EQ(parse_ok("a: 1\n\xef\xbb\xbfk\x7f: v\n"), Value(keyed));
}

// Covers the local tags, the standard ones and those spelled through a `%TAG` handle or in full. A
// standard tag can change the outcome: plain `yes` is text, but `!!bool yes` is true. `%20` in a
// tag is decoded, so `Odd%20Name` gives a tag with a space.
TEST(YamlReader, TagsAreKeptOrResolved) {
  const struct {
    const char* text;
    Value expected;
  } cases[] = {
      {"!ruby/object:RPG::Map\nwidth: 20\n", Value::tagged("!ruby/object:RPG::Map", map_of({{"width", uint64_t{20}}}))},
      {"!ruby/object:RPG::Map {}", Value::tagged("!ruby/object:RPG::Map", Mapping())},
      {"!ruby/symbol rain", Value::tagged("!ruby/symbol", "rain")},
      // The content of a tagged scalar stays text.
      {"!ruby/symbol 12", Value::tagged("!ruby/symbol", "12")},
      {"!binary |-\n  AAEC\n", Value::tagged("!binary", "AAEC")},
      {"!!binary AAEC", Value::tagged("!binary", "AAEC")},
      {"!!str 12", "12"},
      {"!!int \"12\"", uint64_t{12}},
      {"!!int -3", Value::integer(-3)},
      {"!!float 1", 1.0},
      {"!!bool yes", true},
      {"!!bool Off", false},
      {"!!null ''", Null{}},
      {"!!seq [1]", Sequence{uint64_t{1}}},
      {"!!map {a: 1}", map_of({{"a", uint64_t{1}}})},
      {"!!set {a: null}", Value::tagged("!!set", map_of({{"a", Null{}}}))},
      {"!!timestamp 2001-12-14", Value::tagged("!!timestamp", "2001-12-14")},
      {"%TAG !r! tag:example.com,2000:\n--- !r!x 1", Value::tagged("tag:example.com,2000:x", "1")},
      {"!<tag:example.com,2000:y> 1", Value::tagged("tag:example.com,2000:y", "1")},
      {"!ruby/object:Odd%20Name {}", Value::tagged("!ruby/object:Odd Name", Mapping())},
      {"! 12", Value::tagged("!", "12")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_ok(c.text), c.expected);
  }
}

// The texts fail along different paths: scalars such as `!!int abc` when their content does not
// fit the tag, collections such as `!!str [1]` as soon as they open.
TEST(YamlReader, BadStandardTagsAreErrors) {
  for (const char* text : {"!!int abc", "!!float x", "!!bool maybe", "!!null 0", "!!str [1]", "!!map [1]",
                           "!!seq {a: 1}", "!!int {a: 1}"}) {
    SCOPED_TRACE(text);
    std::string error = parse_error(text);
    // The tag is part of the node, so the fault is placed at the tag in column 1 and not at the
    // content after it.
    EXPECT_NE(error.find("line 1, column 1"), std::string::npos) << error;
  }
}

TEST(YamlReader, ReadsWhatThePageWrites) {
  // Flow collections, quoting styles, comments, tags on mappings, Table rows,
  // integer keys and a folded long text, as the page's YAML library writes them.
  const char* text =
      "# map file\n"
      "!ruby/object:RPG::Map\n"
      "display_name: 'Town #1' # trailing comment\n"
      "note: >-\n"
      "  a long line folded\n"
      "  across two\n"
      "parallax_sx: 0\n"
      "encounter_list: []\n"
      "bgm: !ruby/object:RPG::BGM { name: \"Town\", pitch: 100, volume: 80 }\n"
      "data: !ruby/object:Table\n"
      "  x: 2\n"
      "  y: 1\n"
      "  z: 1\n"
      "  data:\n"
      "    - 0000 ffff\n"
      "events:\n"
      "  1: !ruby/object:RPG::Event\n"
      "    id: 1\n"
      "    pages:\n"
      "      - !ruby/object:RPG::Event::Page\n"
      "        list:\n"
      "          - { i: 0, c: 101, p: [\"\", 0, 0, 2] }\n"
      "          - i: 0\n"
      "            c: 0\n"
      "            p: []\n";
  // The row has a space in it and so stays one string, while the sizes x, y and z become whole
  // numbers.
  Mapping table = map_of({{"x", uint64_t{2}}, {"y", uint64_t{1}}, {"z", uint64_t{1}}, {"data", Sequence{"0000 ffff"}}});
  Mapping first_command =
      map_of({{"i", uint64_t{0}}, {"c", uint64_t{101}}, {"p", Sequence{"", uint64_t{0}, uint64_t{0}, uint64_t{2}}}});
  Mapping end_command = map_of({{"i", uint64_t{0}}, {"c", uint64_t{0}}, {"p", Sequence{}}});
  Mapping page = map_of({{"list", Sequence{first_command, end_command}}});
  Mapping event =
      map_of({{"id", uint64_t{1}}, {"pages", Sequence{Value::tagged("!ruby/object:RPG::Event::Page", page)}}});
  Mapping events;
  // The key `1` is plain in the text and so is the number 1; the string "1" would be a different
  // key.
  events.insert_or_assign(uint64_t{1}, Value::tagged("!ruby/object:RPG::Event", event));
  Mapping map = map_of({
      {"display_name", "Town #1"},
      {"note", "a long line folded across two"},
      {"parallax_sx", uint64_t{0}},
      {"encounter_list", Sequence{}},
      {"bgm", Value::tagged("!ruby/object:RPG::BGM",
                            map_of({{"name", "Town"}, {"pitch", uint64_t{100}}, {"volume", uint64_t{80}}}))},
      {"data", Value::tagged("!ruby/object:Table", table)},
      {"events", events},
  });
  // The tagged values are read from different lines, yet the expected ones are built without a
  // place, so this holds only as long as equality leaves line and column out.
  EXPECT_EQ(parse_ok(text), Value::tagged("!ruby/object:RPG::Map", map));
}

// Has an anchor on a collection, recorded when its end event comes, and one on a scalar, recorded
// at once.
TEST(YamlReader, AliasesExpandToCopies) {
  Value v = parse_ok("a: &x [1, {b: 2}]\nc: *x\nd: &s text\ne: *s\n");
  Sequence shared{uint64_t{1}, map_of({{"b", uint64_t{2}}})};
  EXPECT_EQ(v, Value(map_of({{"a", shared}, {"c", shared}, {"d", "text"}, {"e", "text"}})));
}

TEST(YamlReader, RefusesAliasBombs) {
  // Each level doubles the one before: 2^40 copies if followed.
  std::string text = "a0: &a0 [" + std::string(1000, 'x') + "]\n";
  // With a0 costing 1002 units, a level costs twice the one before plus 1. Anchors and aliases up
  // to a10 add up to 4105248, still under the limit of 4194304. The first alias in a11 adds
  // 1027071 and is refused, so the other levels are not reached.
  for (int i = 1; i <= 40; ++i) {
    std::string prev = "*a" + std::to_string(i - 1);
    text += "a" + std::to_string(i) + ": &a" + std::to_string(i) + " [" + prev + ", " + prev + "]\n";
  }
  std::string error = parse_error(text);
  EXPECT_NE(error.find("aliases expand beyond the size limit"), std::string::npos) << error;

  // Many aliases of one large string.
  std::string strings = "s: &s " + std::string(1 << 20, 'x') + "\nl: [";
  // The string costs 2^20 + 1 = 1048577 units, charged once for the anchor and again for each
  // alias. The third alias brings the total to 4194308, just 4 over the limit.
  for (int i = 0; i < 100; ++i) strings += "*s, ";
  strings += "]\n";
  error = parse_error(strings);
  EXPECT_NE(error.find("aliases expand beyond the size limit"), std::string::npos) << error;
}

TEST(YamlReader, AliasErrors) {
  // The column is that of the `*`: the key, the colon and the blank take the first three.
  EXPECT_NE(parse_error("a: *nothing\n").find("unknown alias *nothing at line 1, column 4"), std::string::npos);
  // An alias inside its own anchored node would be a cycle.
  EXPECT_NE(parse_error("&a [*a]").find("unknown alias *a"), std::string::npos);
}

TEST(YamlReader, BoundsNestingDepth) {
  const int limit = kMaxDepth;
  // Exactly 256 nested sequences, the deepest that may pass. The next text has one more, and its
  // 257th bracket is the one the error names.
  std::string ok_text = std::string(limit, '[') + std::string(limit, ']');
  EXPECT_TRUE(parse_document(ok_text).ok());
  std::string deep = std::string(limit + 1, '[') + std::string(limit + 1, ']');
  EXPECT_NE(parse_error(deep).find("nesting deeper than 256 levels at line 1, column 257"), std::string::npos);
  // Far deeper input is refused as quickly, without exhausting the stack.
  std::string very_deep = std::string(1'000'000, '[');
  // No bracket is closed here, but the depth error comes at the 257th one, long before the missing
  // ends could be noticed.
  EXPECT_NE(parse_error(very_deep).find("nesting deeper"), std::string::npos);
  // An alias can carry depth too.
  std::string half = std::string(200, '[') + std::string(200, ']');
  // Neither part is too deep alone: 201 levels under `a` and 101 open ones around the alias.
  // Together the alias would reach 101 + 200 = 301.
  std::string via_alias = "a: &x " + half + "\nb: " + std::string(100, '[') + "*x" + std::string(100, ']') + "\n";
  EXPECT_NE(parse_error(via_alias).find("nesting deeper"), std::string::npos);
}

TEST(YamlReader, DocumentCount) {
  // Neither an empty text nor a lone comment makes libyaml start a document, so the stream ends
  // with no root.
  EXPECT_NE(parse_error("").find("no YAML document"), std::string::npos);
  EXPECT_NE(parse_error("# only a comment\n").find("no YAML document"), std::string::npos);
  // The second `---` is refused when its document starts, before anything in it is built.
  EXPECT_NE(
      parse_error("a: 1\n---\nb: 2\n").find("more than one YAML document (the second starts at line 2, column 1)"),
      std::string::npos);
  EXPECT_NE(parse_error("--- 1\n--- 2\n").find("more than one YAML document"), std::string::npos);
  // A document of only its start marker is null; an end marker alone ends it.
  EXPECT_EQ(parse_ok("---\n"), Value(Null{}));
  EXPECT_EQ(parse_ok("--- 1\n...\n"), Value(uint64_t{1}));
}

TEST(YamlReader, SyntaxErrorsCarryPositions) {
  // Some faults come from libyaml and some from the builder. The stray `b:` is placed at its
  // colon, the unclosed quote at the quote that opened it, and a duplicate key at its second
  // occurrence. The byte offset counts from 0, so 3 is the byte after `a: `.
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"a: 1\n b: 2\n", "line 2, column 3"},
      {"key: [1, 2\n", "line 2, column 1"},
      {"a: \"unterminated\n", "line 1, column 4"},
      {"- a\nb: 1\n", "line 2, column 1"},
      {"a: 1\na: 2\n", "duplicate mapping key at line 2, column 1"},
      {"x\ty: [\x01]", "control characters are not allowed"},
      {"a: \xff\n", "invalid leading UTF-8 octet at byte 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error = parse_error(c.text);
    // Looks for a part of the message, so most cases do not depend on libyaml's wording.
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}

TEST(YamlReader, KeysOfAnyKind) {
  Value v = parse_ok("1: a\n\"1\": b\n? [x]\n: c\nnull: d\n1.5: e\n");
  // The number 1 and the string "1" are two entries here and must not count as duplicates.
  Mapping expected;
  expected.insert_or_assign(uint64_t{1}, "a");
  expected.insert_or_assign("1", "b");
  expected.insert_or_assign(Sequence{"x"}, "c");
  expected.insert_or_assign(Null{}, "d");
  expected.insert_or_assign(1.5, "e");
  EXPECT_EQ(v, Value(expected));
  // Duplicate keys are found among many non-string keys too.
  std::string many;
  for (int i = 0; i < 100; ++i) many += std::to_string(i) + ": x\n";
  EXPECT_TRUE(parse_document(many).ok());
  EXPECT_NE(parse_error(many + "50: again\n").find("duplicate mapping key at line 101"), std::string::npos);
}

// The page's YAML library writes the tricky strings in its own styles (single
// quotes, block scalars, folded long lines at its default width, or none):
// each reads back as the same string.
TEST(YamlReader, ReadsThePageLibraryOutput) {
  const std::string module = std::string(VELK_SOURCE_DIR) + "/node_modules/yaml";
  // A missing tool skips the test instead of failing it, so the suite can run without Node.
  if (!test::on_path("node") || !std::filesystem::exists(module)) GTEST_SKIP() << "node or the yaml package is missing";
  const auto strings = test::tricky_strings();
  std::string hex_lines;
  // Each string goes over as hex on a line of its own, so that line breaks and quotes inside the
  // strings cannot upset the list.
  for (const std::string& s : strings) hex_lines += test::hex(s) + "\n";
  const std::string js = std::string(VELK_SOURCE_DIR) + "/src/rvpacker/testdata/page_yaml/write_tricky_strings.mjs";
  test::TempFile input(hex_lines);
  // Error output is joined to the result, so a script that fails shows its message in the
  // assertion on the document count.
  std::string out = test::run("node " + js + " " + module + " " + input.path.string() + " 2>&1");

  std::vector<std::string> docs;
  size_t start = 0;
  // The script's documents are separated by NUL characters. Four documents have three separators,
  // so the loop collects three, and the text after the last NUL is added below.
  for (size_t nul; (nul = out.find('\0', start)) != std::string::npos; start = nul + 1)
    docs.push_back(out.substr(start, nul - start));
  docs.push_back(out.substr(start));
  // Must stop the test on a wrong count, as the checks below index up to `docs[3]`.
  ASSERT_EQ(docs.size(), 4u) << out.substr(0, 500);

  Sequence expected_list(strings.begin(), strings.end());
  Mapping expected_map;
  // Every string serves as key and as value, so both positions are tried with the same difficult
  // texts.
  for (const std::string& s : strings) expected_map.insert_or_assign(s, s);
  Mapping thing;
  thing.insert_or_assign("list", expected_list);
  thing.insert_or_assign("n", Sequence{uint64_t{1}, Value::integer(-2), 1.5, true, Null{}});
  EXPECT_EQ(parse_ok(docs[0]), Value(expected_list)) << docs[0];
  EXPECT_EQ(parse_ok(docs[1]), Value(expected_list)) << docs[1];
  EXPECT_EQ(parse_ok(docs[2]), Value(expected_map)) << docs[2];
  EXPECT_EQ(parse_ok(docs[3]), Value::tagged("!ruby/object:RPG::Thing", thing)) << docs[3];
}

// `data` appears at the root and also inside `events`, where it must stay. `skipped` holds nested
// collections, so reading past it has to find the matching end, and the empty `data:` checks a
// value with no text of its own.
TEST(YamlReader, LeavesOutRootKeysUnbuilt) {
  const std::vector<std::string> keys = {"data", "skipped"};
  const auto read = [&](std::string_view text) { return parse_document(text, keys); };
  const struct {
    const char* text;
    Value expected;
    // Expected true where an alias was expanded. In `data: &a [1]` with `b: *a`, the entry `b`
    // keeps its copy of the sequence although `data` itself is dropped after the full read.
    bool aliased = false;
  } cases[] = {
      // The root's entries go, tagged root or not; the same keys deeper stay.
      {"--- !ruby/object:RPG::Map\ndata: !ruby/object:Table\n  x: 1\n  data:\n    - '0001'\nevents:\n  1: {data: 5}\n"
       "width: 3\n",
       Value::tagged(
           "!ruby/object:RPG::Map",
           map_of({{"events", map_of({{uint64_t{1}, map_of({{"data", uint64_t{5}}})}})}, {"width", uint64_t{3}}}))},
      {"skipped: [1, [2, {a: 3}]]\nkept: 1\ndata:\n", map_of({{"kept", uint64_t{1}}})},
      // A root that is no mapping is read whole.
      {"- data: 1\n", Sequence{map_of({{"data", uint64_t{1}}})}},
      // An anchor inside what is left out may be named later: the text is read in full then.
      {"data: &a [1]\nb: *a\n", map_of({{"b", Sequence{uint64_t{1}}}}), true},
      {"a: &a [1]\nb: *a\n", map_of({{"a", Sequence{uint64_t{1}}}, {"b", Sequence{uint64_t{1}}}}), true},
  };
  for (const auto& c : cases) {
    auto value = read(c.text);
    // Stops at a failed parse, since the lines below dereference the result.
    ASSERT_TRUE(value.ok()) << c.text << "\n" << value.error();
    EXPECT_EQ(value->value, c.expected) << c.text;
    EXPECT_EQ(value->aliased, c.aliased) << c.text;
  }
  // What is left out must still be YAML, and a key left out still counts once only.
  for (const char* text : {"data: [1, 2\nb: 1\n", "data: 1\ndata: 2\n", "data: {a: 1, a: 2}\nb: 1\n"}) {
    auto value = read(text);
    // One text of the three is expected to parse, and it is picked out by how it begins.
    if (std::string_view(text).starts_with("data: {a")) {
      // Duplicates inside a left-out value are not looked for: nothing of it is built.
      EXPECT_TRUE(value.ok()) << text;
    } else {
      // The unclosed bracket is still found because libyaml tokenizes what is read past. The
      // second `data` is refused because the first one left a null under its key.
      EXPECT_FALSE(value.ok()) << text;
    }
  }
}

// A map's tiles in the writer's layout are blanked before the parse; any other text is read past
// as before. Either way the value, and a fault's text and place, are those of the whole read.
TEST(YamlReader, LeavesOutTheWritersTablesUnread) {
  const std::vector<std::string> keys = {"data"};
  // A whole Table entry of six lines: the key's own line, three sizes, the `data:` line and one
  // row. Blanking it keeps the first line and leaves five empty ones.
  const std::string table = "data: !ruby/object:Table\n  x: 3\n  y: 1\n  z: 1\n  data:\n    - 0e01 1941 0a0a\n";
  const struct {
    std::string text;
    // Whether the entry is to be blanked. In the cases with false, either a line before it may go
    // on past its end, like an open quote or bracket, or a line of the entry departs from the
    // layout, by its indent, an anchor, an empty line or a carriage return.
    bool blanked;
  } cases[] = {
      {"--- !ruby/object:RPG::Map\nname: \"\"\nbgm: !ruby/object:RPG::BGM\n  name: 'It''s'\nlist: []\n" + table +
           "events:\n  1: {data: 5}\n",
       true},
      {"data: !ruby/object:Table\n  x: 1\n  data:\n    - '0001'\nwidth: 1", true},
      {"data: !ruby/object:Table\n  x: 0\n  data: []\n", true},
      // A fault after the tiles keeps its place.
      {table + "events:\n  1: [unclosed\n", true},
      // Text that may go on past a root key's line, or tiles in another layout, are read as before.
      {"note: \"a\n" + table + "end\"\n", false},
      {"note: 'a\n" + table + "'\n", false},
      {"list: [1,\n" + table + "2]\n", false},
      {"--- |\n" + table, false},
      {"note: >\n  text\n" + table, false},
      {"data: !ruby/object:Table\n  x: 1\n   y: 2\nb: 1\n", false},
      {"data: !ruby/object:Table\n  x: 1\n  data:\n  - 0e01 0e02\nb: 1\n", false},
      {"data: !ruby/object:Table\n  x: &a 1\nb: *a\n", false},
      {"data: !ruby/object:Table\n  x: 1\n\n  y: 2\nb: 1\n", false},
      {"data: !ruby/object:Table\r\n  x: 1\r\nb: 1\r\n", false},
  };
  for (const auto& c : cases) {
    // Checks the blanking by itself, because the parse gives the same value either way and could
    // not show that a table had been missed.
    EXPECT_EQ(blank_left_out_tables(c.text, keys).has_value(), c.blanked) << c.text;
    auto whole = parse_document(c.text);
    auto left = parse_document(c.text, keys);
    // The two reads must agree on success as well as on the result; whichever error exists is
    // printed.
    ASSERT_EQ(left.ok(), whole.ok()) << c.text << "\n" << (whole.ok() ? left.error() : whole.error());
    if (!whole.ok()) {
      EXPECT_EQ(left.error(), whole.error()) << c.text;
      continue;
    }
    Value expected = std::move(*whole);
    // Takes the entry out of the full read to get the expected value. Where the root is text, as
    // after `--- |`, or has no such key, there is nothing to remove.
    if (auto* mapping = expected.untagged().get<Mapping>()) mapping->erase(Value("data"));
    EXPECT_EQ(left->value, expected) << c.text;
  }
}

}  // namespace
}  // namespace velk::yaml
