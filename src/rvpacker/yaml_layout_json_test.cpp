#include "rvpacker/yaml_layout_json.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "base/file_system.h"
#include "rvpacker/project_conversion.h"
#include "rvpacker/yaml_json.h"
#include "rvpacker/yaml_reader.h"

namespace velk::yaml {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kNone;
const std::vector<std::string> kData = {"data"};

// The full reader's JSON of the text, or its fault.
std::string full_json(std::string_view text, const std::vector<std::string>& keys, JsonTags tags = JsonTags::kKept) {
  auto read = parse_document(text, keys);
  if (!read) return "<" + read.error() + ">";
  std::string out;
  if (auto written = append_value_json(out, read->value, tags); !written) return "<" + written.error() + ">";
  return out;
}

// The quick reader's JSON, or "<declined>" (checking that it left nothing behind).
std::string layout_json(std::string_view text, const std::vector<std::string>& keys, JsonTags tags = JsonTags::kKept) {
  std::string out = "before";
  if (append_layout_json(out, text, keys, tags)) return out.substr(6);
  EXPECT_EQ(out, "before");
  return "<declined>";
}

TEST(YamlLayoutJson, ReadsTheWritersLayoutAsTheFullReaderDoes) {
  const char* const texts[] = {
      "--- !ruby/object:RPG::Map\nautoplay_bgm: false\nbgm: !ruby/object:RPG::BGM\n  name: Town\n  pitch: 100\n"
      "events:\n  1: !ruby/object:RPG::Event\n    id: 1\n    name: EV001\n    pages:\n    - "
      "!ruby/object:RPG::Event::Page\n"
      "      list:\n      - !ruby/object:RPG::EventCommand\n        code: 401\n        indent: 0\n        parameters:\n"
      "        - \"Hello \\\"you\\\"\\n\"\n      - !ruby/object:RPG::EventCommand\n        parameters: []\n"
      "note: ''\nscroll_type: 0\n",
      // Scalars as the full reader resolves them.
      "---\n- 0\n- -7\n- 18446744073709551616\n- 1.5e+300\n- -.inf\n- .nan\n- ~\n- null\n- true\n- False\n- 0x1F\n- "
      "0o17\n"
      "- 12abc\n- 1F Hall\n- plain text, with [brackets] and a#hash\n- 'it''s'\n- "
      "\"\\x41\\u00e9\\U0001F600\\t\\0\\/\"\n"
      "- \"\\N\\_\\L\\P\\e\\a\\b\\v\\f\\r\\ \"\n- 'ünïcödé ✓'\n- \"\"\n- -5x\n- a:b\n- http://x.y/z\n",
      // Keys as the page names them; "!" in front of a key's name doubled.
      "---\n1: a\n-2: b\n1.50: c\n~: d\ntrue: e\n0x10: f\n'!': g\n\"!inner\": h\nkey with blanks: i\n9007199254740993: "
      "j\n",
      // Tags: on scalars (whose text is kept), empty collections, sequences and the root.
      "--- !ruby/object:Table\n- !ruby/symbol rain\n- !ruby/string 5\n- !binary aGk=\n- !ruby/object:Empty {}\n"
      "- !ruby/array:X []\n- !ruby/array:X\n  - 1\n- !ruby/string \"quoted\"\n- !ruby/object:O\n  a: 1\n",
      // Nesting: compact sequences and mappings, sequences at their key's column, empty values.
      "---\na:\n- - 1\n  - 2\n- b: 1\n  c:\n  - x\n  d:\n    e: f\ng:\nh: {}\ni: []\n",
      "--- 5\n",
      "--- \"text\"\n",
      "--- !ruby/symbol x\n",
      "--- []\n",
      // As the page's YAML library may write: no document start, no last line break.
      "a: 1\nb:\n  - x\n  - y: 2\n    z: 3",
      "- 1\n- 2\n",
      "---\n!ruby/object:RPG::Map\nname: x\nevents: {}\n",
      // Blank lines between entries.
      "---\na: 1\n\nb: 2\n\n",
      // Whole numbers written as they are, and those whose JSON is other digits.
      "---\n- 0\n- -0\n- 012\n- +5\n- -123456789012345678\n- 1234567890123456789\n- 99999999999999999999\n"
      "- 123456789012345\n- 1234567890123456\n",
      "---\n0: a\n012: c\n+5: d\n123456789012345: e\n1234567890123456: f\n-999999999999999: g\n",
      // Tagged keys, named by their text.
      "---\n!ruby/symbol speed: 2\n!ruby/symbol 5: x\nlist:\n- !ruby/symbol a: 1\n  'b': 2\n",
  };
  for (const char* text : texts) {
    const std::string full = full_json(text, kNone);
    ASSERT_NE(full[0], '<') << full << "\n" << text;
    EXPECT_EQ(layout_json(text, kNone), full) << text;
    // Without tags: the full writer's plain form, and declined where it has none (a NaN).
    const std::string plain = full_json(text, kNone, JsonTags::kLeftOut);
    EXPECT_EQ(layout_json(text, kNone, JsonTags::kLeftOut), plain[0] == '<' ? "<declined>" : plain) << text;
  }
}

TEST(YamlLayoutJson, DeclinesWhatIsOutsideTheLayout) {
  const char* const texts[] = {
      "",
      "---\n",
      "a: &x 1\nb: *x\n",
      "a: [1, 2]\n",
      "a: {b: 1}\n",
      "a: 1 # note\n",
      "# note\na: 1\n",
      "a: |\n  text\n",
      "a: >-\n  text\n",
      "a: plain\n  goes on\n",
      "a: \"goes\n  on\"\n",
      "a: 'goes\n  on'\n",
      "a: 1\n a2: 2\n",
      "a:\n   b: 1\n  c: 2\n",
      "a:  1\n",
      "a: 1\na: 2\n",
      "1: a\n0x1: b\n",
      "1: a\n'1': b\n",
      "a:\tb\n",
      "a: b\r\n",
      "a: \"\\u00\"\n",
      "a: \"\\ud800\"\n",
      "a: \"\\q\"\n",
      "a: \xC3\n",
      "a: \xC2\x85\n",
      "a: \xE2\x80\xA8\n",
      "\xEF\xBB\xBF"
      "a: 1\n",
      "a: \x7F\n",
      "%YAML 1.2\n---\na: 1\n",
      "---\na: 1\n---\nb: 2\n",
      "---\na: 1\n...\n",
      "? a\n: 1\n",
      "!ruby/sym a: 1\n!ruby/sym a: 2\n",
      "a: !!str 1\n",
      "a: !<tag:x> 1\n",
      "a: !e%21 1\n",
      "a: !x!y 1\n",
      "a: b: c\n",
      "a: -\n",
      "-\n  a: 1\n",
      "a: !ruby/object:X\nb: 1\n",
      "a: ?x\n",
      "a: \"x\" y\n",
      "a: 1\n  \n",
      "  a: 1\n",
  };
  for (const char* text : texts) EXPECT_EQ(layout_json(text, kNone), "<declined>") << text;
  EXPECT_EQ(layout_json("---\n" + std::string(200, '[') + std::string(200, ']') + "\n", kNone), "<declined>");
  std::string nested = "---\n";
  for (int i = 0; i < 200; ++i) nested += std::string(static_cast<size_t>(2 * i), ' ') + "a:\n";
  EXPECT_EQ(layout_json(nested, kNone), "<declined>");
  EXPECT_EQ(layout_json("---\n" + std::string(1001, 'k') + ": 1\n", kNone), "<declined>");
}

TEST(YamlLayoutJson, PassesLeftOutTablesInTheWritersLayoutOnly) {
  const std::string table =
      "data: !ruby/object:Table\n  dim: 3\n  xsize: 2\n  ysize: 1\n  zsize: 1\n  data:\n"
      "    - 0e01 1941\n";
  const std::pair<std::string, bool> cases[] = {
      {"--- !ruby/object:RPG::Map\nbgm: 1\n" + table + "width: 2\n", true},
      {"--- !ruby/object:RPG::Map\n" + table, true},
      {"---\nevents:\n  data: !ruby/object:Table\n    dim: 1\nwidth: 2\n", true},  // not at the root: read
      {"--- !ruby/object:RPG::Map\ndata: 5\nwidth: 2\n", false},
      {"--- !ruby/object:RPG::Map\n\"data\": !ruby/object:Table\n  dim: 3\nwidth: 2\n", false},
      {"--- !ruby/object:RPG::Map\ndata: !ruby/object:Table\n  dim: x\nwidth: 2\n", false},
      {"--- !ruby/object:RPG::Map\n" + table + table, false},
  };
  for (const auto& [text, accepted] : cases) {
    const std::string full = full_json(text, kData);
    EXPECT_EQ(layout_json(text, kData), accepted ? full : "<declined>") << text << "\n" << full;
  }
}

// Every YAML file of the engines' fixture projects and of a small generated one, as the unpack
// writes it: the quick reader takes each and gives the full reader's JSON.
TEST(YamlLayoutJson, TakesEveryUnpackedFileWithTheFullReadersValue) {
  if (std::system("ruby -e 'exit 0' >/dev/null 2>&1") != 0) GTEST_SKIP() << "ruby is not on PATH";
  const fs::path source = VELK_SOURCE_DIR;
  const fs::path root = fs::temp_directory_path() / ("velk-layout-" + std::to_string(std::random_device{}()));
  fs::create_directories(root);
  const std::string made = "ruby '" + (source / "src/rvpacker/testdata/projects/make_projects.rb").string() + "' '" +
                           root.string() + "' && ruby '" + (source / "bench/make_large_project.rb").string() + "' '" +
                           (root / "generated").string() + "' 2 --search >/dev/null";
  ASSERT_EQ(std::system(made.c_str()), 0);
  size_t files = 0;
  for (const char* project : {"xp", "vx", "vxace", "generated"}) {
    auto unpacked = rvpacker::unpack_project(root / project);
    ASSERT_TRUE(unpacked.ok()) << project << ": " << unpacked.error();
    for (const auto& entry : fs::recursive_directory_iterator(root / project / "YAML")) {
      if (entry.path().extension() != ".yaml") continue;
      const std::string text = fsys::read_whole_file(entry.path()).value();
      for (const auto* keys : {&kNone, &kData}) {
        for (const JsonTags tags : {JsonTags::kKept, JsonTags::kLeftOut}) {
          // A file the page cannot take as values (keys of several kinds with one name) is declined.
          const std::string full = full_json(text, *keys, tags);
          EXPECT_EQ(layout_json(text, *keys, tags), full[0] == '<' ? "<declined>" : full) << entry.path();
        }
      }
      ++files;
    }
  }
  EXPECT_GT(files, 40u);
  fs::remove_all(root);
}

}  // namespace
}  // namespace velk::yaml
