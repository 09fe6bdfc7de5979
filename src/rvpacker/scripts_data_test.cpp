/*
 * Exercises script naming, the manifest text, and unpacking and packing against a scratch project
 * under `root_`. ScriptsBuilder makes the data, well formed or deliberately not; results are read
 * back with parse_script_manifest, marshal::read and inflate_script, so a test often covers both
 * directions. Tests of failures look at the disk as well as the message, because a refused unpack
 * has to leave the project as it was. Two of them drive ScriptsUnpack by hand, where prepare works
 * under one budget and finish, if it is called, under another.
 */
#include "rvpacker/scripts_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include "rvpacker/conversion_test_support.h"
#include "rvpacker/marshal_reader.h"
#include "rvpacker/marshal_writer.h"
#include "rvpacker/scripts_unpack.h"

namespace velk::rvpacker {
namespace {
namespace fs = std::filesystem;
using marshal::Kind;

using ScriptsProject = testing::ProjectFolderTest;

// A Scripts data Array built from records; each record is [id node, title node, code node].
struct ScriptsBuilder {
  // Holds all the nodes; `records` and the item lists carry only ids into it.
  marshal::Tree tree;
  std::vector<marshal::NodeId> records;
  // One helper for every kind: callers fill in the field their kind uses and leave the other at
  // its default.
  marshal::NodeId add(Kind kind, std::string bytes = {}, int32_t fixnum = 0) {
    marshal::Node n;
    n.kind = kind;
    n.bytes = std::move(bytes);
    n.fixnum = fixnum;
    return tree.add(std::move(n));
  }
  // Takes any list of items, so tests can build records that are too short or hold the wrong
  // kinds.
  void record(std::vector<marshal::NodeId> items) {
    marshal::Node n;
    n.kind = Kind::Array;
    n.items = std::move(items);
    records.push_back(tree.add(std::move(n)));
  }
  // The title gets no encoding mark here, unlike the titles that pack_scripts writes.
  void script(int32_t id, const std::string& title, const std::string& text) {
    record({add(Kind::Fixnum, {}, id), add(Kind::String, title), add(Kind::String, *deflate_script(text, title))});
  }
  // Call this after the last record, since the root takes a copy of the list as it stands.
  std::string bytes() {
    marshal::Node root;
    root.kind = Kind::Array;
    root.items = records;
    tree.root = tree.add(std::move(root));
    return marshal::write(tree);
  }
};

TEST(ScriptFileNames, TitlesAndFallbacks) {
  using namespace std::string_literals;
  const std::string long_title(300, 'x');
  std::string wide_title;
  for (int k = 0; k < 100; ++k) wide_title += "\u65e5";  // three bytes each
  struct Case {
    size_t number;
    std::string title;
    std::string text;
    std::string file;
    std::string name;
  };
  // The expected lengths follow from 255 bytes less the prefix and ".rb": 247 for four digits, 246
  // for five. The 100 wide characters stop at 246 because 83 of them need 249. In the last case
  // the cut at 247 keeps the space after the z's, which is then trimmed away.
  const Case cases[] = {
      {1, "Main", "x", "0001_Main.rb", "Main"},
      {2, "", "", "0002_Separator.rb", "Separator"},
      {3, " Game_Map ", "x", "0003_Game_Map.rb", " Game_Map "},
      {4, "Win/Mac: a <b> ?", "", "0004_Win_Mac_ a _b_ _.rb", "Win/Mac: a <b> ?"},
      {5, "\t ", "# one comment\n", "0005_Script.rb", "Script"},
      {6, "\u3000", " \r\n\t", "0006_Separator.rb", "Separator"},
      {12345, "a\"*\\|b", "", "12345_a____b.rb", "a\"*\\|b"},
      {7, "a\0b/\0"s, "", "0007_a_b__.rb", "a\0b/\0"s},
      {8, "tab\tand\nline", "", "0008_tab\tand\nline.rb", "tab\tand\nline"},
      // Names stay within the 255 bytes file systems allow, cut between characters.
      {9, long_title, "", "0009_" + std::string(247, 'x') + ".rb", long_title},
      {10, std::string(247, 'y'), "", "0010_" + std::string(247, 'y') + ".rb", std::string(247, 'y')},
      {10000, long_title, "", "10000_" + std::string(246, 'x') + ".rb", long_title},
      {11, wide_title, "", "0011_" + wide_title.substr(0, 246) + ".rb", wide_title},
      {12, std::string(246, 'z') + " tail", "", "0012_" + std::string(246, 'z') + ".rb",
       std::string(246, 'z') + " tail"},
  };
  for (const auto& c : cases) {
    const std::string file = script_file_name(c.number, c.title, c.text);
    EXPECT_EQ(file, c.file) << c.number;
    EXPECT_LE(file.size(), 255u) << c.number;
    EXPECT_EQ(script_manifest_name(c.title, c.text), c.name) << c.number;
  }
}

TEST(ScriptManifest, NamesFromFilesWithoutManifest) {
  // Given out of order on purpose. Ids follow the sorted position and not the number in the name,
  // so "0010_B.rb" gets id 4.
  const auto entries = manifest_from_file_names({"0010_B.rb", "0002_A.rb", "0003_.rb", "0004_2D Effects.rb"});
  ASSERT_EQ(entries.size(), 4u);
  const std::pair<const char*, const char*> expected[] = {
      {"0002_A.rb", "A"}, {"0003_.rb", "0003_.rb"}, {"0004_2D Effects.rb", "D Effects"}, {"0010_B.rb", "B"}};
  for (size_t k = 0; k < entries.size(); ++k) {
    EXPECT_EQ(entries[k].id, static_cast<int32_t>(k + 1));
    EXPECT_EQ(entries[k].filename, expected[k].first);
    EXPECT_EQ(entries[k].name, expected[k].second);
  }
}

TEST(ScriptManifest, ParseErrorsAndRoundTrip) {
  // A negative id, and a title that YAML would read as a number if it were written without care.
  const std::vector<ScriptManifestEntry> entries = {{1, "Main", "0001_Main.rb"}, {-7, "12", "0002_12.rb"}};
  auto text = write_script_manifest(entries);
  ASSERT_TRUE(text.ok());
  auto back = parse_script_manifest(*text);
  ASSERT_TRUE(back.ok()) << back.error();
  ASSERT_EQ(back->size(), 2u);
  EXPECT_EQ((*back)[1].id, -7);
  EXPECT_EQ((*back)[1].name, "12");
  EXPECT_TRUE(parse_script_manifest("---\n")->empty());
  // In order: no document, two documents, a mapping as root, a missing filename, an id one past
  // the unsigned 32-bit range, a path in place of a name, a repeated key, and an id that is not a
  // number.
  for (const char* bad : {"", "--- a\n--- b\n", "{id: 1}", "- {id: 1, name: a}",
                          "- {id: 4294967296, name: a, filename: b}", "- {id: 1, name: a, filename: ../../etc/passwd}",
                          "- {id: 1, name: a, filename: a, id: 2}", "- {id: x, name: a, filename: b}"}) {
    EXPECT_FALSE(parse_script_manifest(bad).ok()) << bad;
  }
  // Unknown keys are tolerated, unlike repeated ones.
  EXPECT_TRUE(parse_script_manifest("- {id: 1, name: a, filename: b, extra: 1}").ok());
}

TEST_F(ScriptsProject, UnpackWritesFilesAndManifest) {
  ScriptsBuilder b;
  b.script(5, "Main", "p 1\n");
  b.record({b.add(Kind::Fixnum, {}, 6)});  // too short: passed over
  // A nil id and a Symbol as title are both accepted, and the empty text still has to be deflated.
  b.record({b.add(Kind::Nil), b.add(Kind::Symbol, "Sym"), b.add(Kind::String, *deflate_script("", ""))});
  ASSERT_TRUE(unpack_scripts(b.bytes(), root_).ok());
  EXPECT_EQ(read("Scripts/0001_Main.rb"), "p 1\n");
  // The file number is the record's 1-based place in the data, so the record passed over leaves a
  // gap at 0002.
  EXPECT_EQ(read("Scripts/0003_Sym.rb"), "");
  EXPECT_FALSE(fs::exists(root_ / "Scripts/0002_Separator.rb"));
  const auto manifest = parse_script_manifest(read("YAML/Scripts.yaml"));
  ASSERT_TRUE(manifest.ok());
  ASSERT_EQ(manifest->size(), 2u);
  EXPECT_EQ((*manifest)[1].id, 2);  // nil id: its 0-based position
  EXPECT_EQ((*manifest)[1].filename, "0003_Sym.rb");
}

// Titles that make no file name of their own still unpack into distinct files, and the pack
// gives the game back every title byte for byte.
TEST_F(ScriptsProject, AwkwardTitlesUnpackAndPackBackExactly) {
  using namespace std::string_literals;
  // The first two titles are cut to the same 247 bytes, so only their numbers keep the files
  // apart. "../../escape" must become a plain name inside Scripts, and the lone NUL is not white
  // space, so it gets "_" and no fallback word.
  const std::string titles[] = {
      std::string(300, 'x'), std::string(300, 'x') + "y", "Nul\0in title"s, "a/b\\c", "../../escape", "\0"s};
  ScriptsBuilder b;
  for (size_t k = 0; k < std::size(titles); ++k) b.script(static_cast<int32_t>(k), titles[k], "p " + std::to_string(k));
  ASSERT_TRUE(unpack_scripts(b.bytes(), root_).ok());

  const auto manifest = parse_script_manifest(read("YAML/Scripts.yaml"));
  ASSERT_TRUE(manifest.ok()) << manifest.error();
  ASSERT_EQ(manifest->size(), std::size(titles));
  std::set<std::string> files;
  for (size_t k = 0; k < manifest->size(); ++k) {
    const auto& entry = (*manifest)[k];
    EXPECT_EQ(entry.name, titles[k]);
    EXPECT_EQ(read("Scripts/" + entry.filename), "p " + std::to_string(k)) << entry.filename;
    files.insert(entry.filename);
  }
  // A set drops repeats, so its size shows that no two entries share a file.
  EXPECT_EQ(files.size(), std::size(titles));
  // Counting what is on disk shows that Scripts holds one file per title and nothing besides.
  size_t on_disk = 0;
  for (const auto& entry : fs::directory_iterator(root_ / "Scripts")) on_disk += entry.is_regular_file();
  EXPECT_EQ(on_disk, std::size(titles));

  auto packed = pack_scripts(root_, "rvdata2");
  ASSERT_TRUE(packed.ok()) << packed.error();
  auto tree = marshal::read(*packed);
  ASSERT_TRUE(tree.ok());
  const auto& root = (*tree)[tree->root];
  ASSERT_EQ(root.items.size(), std::size(titles));
  // Titles are compared as raw bytes with the originals, not with the shortened or replaced file
  // names.
  for (size_t k = 0; k < std::size(titles); ++k) {
    const auto& record = (*tree)[root.items[k]];
    EXPECT_EQ((*tree)[record.items[1]].bytes, titles[k]);
    EXPECT_EQ(*inflate_script((*tree)[record.items[2]].bytes), "p " + std::to_string(k));
  }
}

TEST_F(ScriptsProject, UnpackErrors) {
  // Marshal data starts with the version bytes 4 and 8; here the second is 9.
  EXPECT_EQ(unpack_scripts("\x04\x09", root_).error(), "Failed to parse Scripts.rvdata: InvalidHeader");
  marshal::Tree tree;
  // A default node is not an Array, so the data parses but has the wrong shape.
  tree.root = tree.add(marshal::Node{});
  EXPECT_EQ(unpack_scripts(marshal::write(tree), root_).error(), "Scripts.rvdata root is not an Array");
  // Neither of the two refusals may have created the folder.
  EXPECT_FALSE(fs::exists(root_ / "Scripts"));
  ScriptsBuilder b;
  // The code is a Fixnum where deflated text belongs. The message must name the title and the id;
  // the reason after them is not pinned down.
  b.record({b.add(Kind::Fixnum, {}, 9), b.add(Kind::String, "Broken"), b.add(Kind::Fixnum)});
  const auto error = unpack_scripts(b.bytes(), root_).error();
  EXPECT_TRUE(error.starts_with("Failed to decompress script 'Broken' (id: 9): ")) << error;
}

// A few kilobytes of records that each inflate to far more: the unpack stops once what it
// wrote would pass its budget, names the limit, and leaves Scripts and the manifest as they
// were (what it staged is removed).
TEST_F(ScriptsProject, AScriptsBombStopsAtTheBudgetAndLeavesScriptsAsTheyWere) {
  write("Scripts/0001_Main.rb", "old main");
  write("YAML/Scripts.yaml", "old manifest");
  ScriptsBuilder b;
  // 30 texts of 200 KiB make about 6 MiB. Five come to 1000 KiB and fit the budget of 1024 KiB;
  // the sixth would reach 1200, which is why the error names 'Bomb 6'.
  for (int32_t k = 1; k <= 30; ++k) b.script(k, "Bomb " + std::to_string(k), std::string(200 << 10, ' '));
  const std::string bytes = b.bytes();
  // Shows that the input itself is small, so only the inflated size can trip the budget.
  ASSERT_LT(bytes.size(), 30u << 10);
  auto project = confined::ProjectFolder::open(root_);
  ASSERT_TRUE(project.ok());
  OutputBudget budget(1 << 20);
  auto unpacked = unpack_scripts(bytes, *project, budget);
  EXPECT_EQ(unpacked.ok() ? "unpacked" : unpacked.error(),
            "Failed to unpack script 'Bomb 6' (id: 6): the unpacked files would pass 1 MiB, the most one unpack "
            "writes here (4096 MiB, or the free space of the disk less 256 MiB when that is less)");
  // A staged file left behind would show up in this listing next to the old script.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(root_ / "Scripts")) names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"0001_Main.rb"});
  EXPECT_EQ(read("Scripts/0001_Main.rb"), "old main");
  EXPECT_EQ(read("YAML/Scripts.yaml"), "old manifest");
}

// The scripts unpacked ahead of their turn stop where an unpack in order stops, whatever the
// work ahead was allowed to write: a script counts against the budget as it inflates, and a
// stream that breaks off past what is left is too long before it is broken.
TEST_F(ScriptsProject, AheadOrInTurnTheScriptsStopAtTheSamePlace) {
  const std::string refusal =
      ": the unpacked files would pass 1 MiB, the most one unpack writes here (4096 MiB, or the free space of the "
      "disk less 256 MiB when that is less)";
  ScriptsBuilder bombs;
  for (int32_t k = 1; k <= 8; ++k) bombs.script(k, "Bomb " + std::to_string(k), std::string(200 << 10, ' '));
  const std::string bomb_bytes = bombs.bytes();
  // A record whose stream breaks off once it inflated about 300 KiB.
  ScriptsBuilder cut;
  cut.script(1, "Main", "p 1\n");
  // Two runs of equal length deflate to about the same size, so half of the stream ends near the
  // change from x to y.
  std::string stream = *deflate_script(std::string(300 << 10, 'x') + std::string(300 << 10, 'y'), "Cut");
  stream.resize(stream.size() / 2);
  cut.record({cut.add(Kind::Fixnum, {}, 2), cut.add(Kind::String, "Cut"), cut.add(Kind::String, stream)});
  const std::string cut_bytes = cut.bytes();
  struct Case {
    const std::string* data;
    uint64_t budget;
    uint64_t ahead;
    std::string error;
  };
  // The work ahead may write as much as the budget, nothing, about two scripts, or more than the
  // budget; the stop must be at the sixth script each time. The cut stream is reported as broken
  // when 1 MiB leaves room for its 300 KiB, but as too long when only 100 KiB is allowed, because
  // that limit is passed before the break is reached.
  const Case cases[] = {
      {&bomb_bytes, 1 << 20, 1 << 20, "Failed to unpack script 'Bomb 6' (id: 6)" + refusal},
      {&bomb_bytes, 1 << 20, 0, "Failed to unpack script 'Bomb 6' (id: 6)" + refusal},
      {&bomb_bytes, 1 << 20, 500 << 10, "Failed to unpack script 'Bomb 6' (id: 6)" + refusal},
      {&bomb_bytes, 1 << 20, 4 << 20, "Failed to unpack script 'Bomb 6' (id: 6)" + refusal},
      {&cut_bytes, 1 << 20, 1 << 20,
       "Failed to decompress script 'Cut' (id: 2): unexpected end of the compressed data"},
      {&cut_bytes, 100 << 10, 4 << 20,
       "Failed to unpack script 'Cut' (id: 2): the unpacked files would pass 102400 bytes"},
  };
  auto project = confined::ProjectFolder::open(root_);
  ASSERT_TRUE(project.ok());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.budget) + " budget, " + std::to_string(c.ahead) + " ahead");
    // Written anew for each case, so that every one starts from the same folder.
    write("Scripts/0001_Main.rb", "old main");
    AheadBudget ahead(c.ahead);
    auto unpack = ScriptsUnpack::prepare(*c.data, *project, ahead);
    // Preparing must succeed even for bad scripts: their errors are held back until finish.
    ASSERT_TRUE(unpack.ok()) << unpack.error();
    OutputBudget budget(c.budget);
    auto done = (*unpack)->finish(budget);
    const std::string error = done.ok() ? "unpacked" : done.error();
    // Only the beginning is compared, which lets a case leave out the tail of a message.
    EXPECT_EQ(error.substr(0, c.error.size()), c.error);
    // The object goes before the disk is inspected, so whatever it had staged must be gone with
    // it.
    unpack->reset();
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root_ / "Scripts")) names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"0001_Main.rb"});
    EXPECT_EQ(read("Scripts/0001_Main.rb"), "old main");
    EXPECT_FALSE(fs::exists(root_ / "YAML/Scripts.yaml"));
  }
}

// Scripts unpacked ahead of a turn that never comes leave no file, and no Scripts folder
// that was not there.
TEST_F(ScriptsProject, ScriptsPreparedForATurnThatNeverComesLeaveNothing) {
  ScriptsBuilder b;
  b.script(1, "Main", "p 1\n");
  b.script(2, "Game_Map", "p 2\n");
  const std::string bytes = b.bytes();
  auto project = confined::ProjectFolder::open(root_);
  ASSERT_TRUE(project.ok());
  // The case without a folder has to come first, since the second pass creates Scripts and leaves
  // it there.
  for (const bool existed : {false, true}) {
    if (existed) write("Scripts/Notes.txt", "mine");
    AheadBudget ahead(1 << 20);
    auto unpack = ScriptsUnpack::prepare(bytes, *project, ahead);
    ASSERT_TRUE(unpack.ok()) << unpack.error();
    // Proves that something was written ahead; without it the checks below could pass because
    // nothing ever happened.
    EXPECT_GT((*unpack)->staged_bytes(), 0u);
    unpack->reset();
    // Covers both passes: a folder made for staging disappears, one that was already there stays.
    EXPECT_EQ(fs::exists(root_ / "Scripts"), existed);
    if (existed) {
      // The one entry left is Notes.txt, so no staged file remains beside it.
      EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "Scripts"), fs::directory_iterator()), 1);
    }
  }
}

TEST_F(ScriptsProject, PackFromManifestAndFromFiles) {
  write("Scripts/0001_Main.rb", "p 1\n");
  write("Scripts/0003_Extra.rb", "p 3\n");
  // Lists one file that exists and one that does not, and leaves out 0003_Extra.rb, so both kinds
  // of mismatch are tested in one pack.
  write("YAML/Scripts.yaml",
        "- {id: 4, name: Main, filename: 0001_Main.rb}\n- {id: 5, name: Gone, filename: 0002_Missing.rb}\n");
  auto packed = pack_scripts(root_, "rvdata2");
  ASSERT_TRUE(packed.ok()) << packed.error();
  auto tree = marshal::read(*packed);
  ASSERT_TRUE(tree.ok());
  const auto& root = (*tree)[tree->root];
  ASSERT_EQ(root.items.size(), 2u);  // 0003_Extra.rb is not in the manifest
  const auto& second = (*tree)[root.items[1]];
  EXPECT_EQ((*tree)[second.items[0]].fixnum, 5);
  EXPECT_EQ(*inflate_script((*tree)[second.items[2]].bytes), "");  // listed but missing: empty

  // The same folder without its manifest: now the two files present are packed, Extra included,
  // and the missing one is not.
  fs::remove(root_ / "YAML/Scripts.yaml");
  packed = pack_scripts(root_, "rvdata2");
  ASSERT_TRUE(packed.ok()) << packed.error();
  tree = marshal::read(*packed);
  // Assigning to `tree` replaced the nodes that `root` and `second` refer to, so only `listed` may
  // be used from here on.
  const auto& listed = (*tree)[tree->root];
  ASSERT_EQ(listed.items.size(), 2u);
  EXPECT_EQ((*tree)[(*tree)[listed.items[1]].items[1]].bytes, "Extra");
  EXPECT_EQ(*inflate_script((*tree)[(*tree)[listed.items[1]].items[2]].bytes), "p 3\n");
}

TEST_F(ScriptsProject, PackWithoutScriptsRefusesToEraseExistingOnes) {
  // No manifest and no folder to list.
  auto packed = pack_scripts(root_, "rxdata");
  ASSERT_FALSE(packed.ok());
  EXPECT_TRUE(packed.error().starts_with("Failed to read Scripts folder: ")) << packed.error();

  // An empty folder is fine while there are no scripts to lose...
  fs::create_directories(root_ / "Scripts");
  // There is no Data/Scripts.rxdata yet, so the count of existing scripts is 0.
  ASSERT_TRUE(pack_scripts(root_, "rxdata").ok());
  // ...but not when the project's Scripts data holds some.
  ScriptsBuilder b;
  b.script(1, "Main", "p 1\n");
  // The extension has to match the one passed to the pack, which is how the existing data is
  // found.
  write("Data/Scripts.rxdata", b.bytes());
  packed = pack_scripts(root_, "rxdata");
  ASSERT_FALSE(packed.ok());
  // The 1 is the number of records counted in the data file just written.
  EXPECT_NE(packed.error().find("refusing to replace the 1 scripts of Scripts.rxdata"), std::string::npos)
      << packed.error();
}

TEST_F(ScriptsProject, PackWithManifestButNoScriptsFolderRefuses) {
  // A single missing file would pack as an empty script; a missing folder is refused, because it
  // would empty every script listed.
  write("YAML/Scripts.yaml", "- {id: 1, name: Main, filename: 0001_Main.rb}\n");
  auto packed = pack_scripts(root_, "rvdata2");
  ASSERT_FALSE(packed.ok());
  EXPECT_TRUE(packed.error().starts_with("Failed to read Scripts folder: ")) << packed.error();
}

TEST_F(ScriptsProject, PackManifestErrors) {
  // An empty file is a parse error, not an empty list, so a manifest truncated to nothing cannot
  // erase the scripts.
  write("YAML/Scripts.yaml", "");
  EXPECT_TRUE(pack_scripts(root_, "rvdata").error().starts_with("Failed to parse Scripts.yaml: "));
  // The byte 0xff never occurs in UTF-8, so the text is refused before the YAML is parsed; hence
  // "read" and not "parse" in the message.
  write("YAML/Scripts.yaml", "- {id: 1, name: \xff, filename: a.rb}");
  EXPECT_TRUE(pack_scripts(root_, "rvdata").error().starts_with("Failed to read Scripts.yaml: "));
  // A null document lists no scripts, so the missing Scripts folder does not matter here.
  write("YAML/Scripts.yaml", "---\n");
  auto empty = pack_scripts(root_, "rvdata");
  ASSERT_TRUE(empty.ok());
  // Version 4.8, then "[" for an Array and a length of zero. The explicit size 4 keeps the final
  // NUL in the string.
  EXPECT_EQ(*empty, std::string("\x04\x08[\x00", 4));
}

}  // namespace
}  // namespace velk::rvpacker
