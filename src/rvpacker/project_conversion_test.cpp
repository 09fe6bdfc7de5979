/*
 * Checks unpacking and packing end to end on project folders built on disk, comparing both the
 * text answered and the files left behind. Input data comes from marshal trees written to bytes,
 * or from raw bytes where damage is wanted. One fixture folds a Result into a single string, so
 * success and failure compare alike, and a second adds a ready project of five data sets. Later
 * tests dwell on order and leftovers: work done ahead or side by side must end as a run in name
 * order would, and temporary files of a killed run must go.
 */
#include "rvpacker/project_conversion.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "base/confined_files.h"
#include "base/system_text.h"
#include "rvpacker/conversion_test_support.h"
#include "rvpacker/marshal_reader.h"
#include "rvpacker/marshal_writer.h"
#include "rvpacker/pack.h"
#include "rvpacker/scripts_data.h"

namespace velk::rvpacker {
namespace {
namespace fs = std::filesystem;

// A small valid data file: an Array holding one String.
std::string data_file(const std::string& text) {
  // Nodes refer to each other by the id that add returns, so the String goes into the tree before
  // the Array that lists it, and the root is set last.
  marshal::Tree tree;
  marshal::Node s;
  s.kind = marshal::Kind::String;
  s.bytes = text;
  const auto id = tree.add(std::move(s));
  marshal::Node a;
  a.kind = marshal::Kind::Array;
  a.items = {id};
  tree.root = tree.add(std::move(a));
  return marshal::write(tree);
}

// An Array without records is valid Scripts data, so an unpack counts the file although it holds
// no script.
std::string scripts_file() {
  marshal::Tree tree;
  marshal::Node a;
  a.kind = marshal::Kind::Array;
  tree.root = tree.add(std::move(a));
  return marshal::write(tree);
}

// Runs the conversions on the fixture's root_ and answers plain strings. A failure gets the prefix
// "error: ", so a test expecting success that meets an error prints that error in the mismatch.
class Conversion : public testing::ProjectFolderTest {
 protected:
  bool exists(const fs::path& relative) { return fs::exists(root_ / relative); }
  // Expected messages are built with display_path, so they match the paths shown in the errors
  // wherever the test folder lies.
  std::string path(const fs::path& relative) { return display_path(root_ / relative); }
  std::string unpack() {
    auto r = unpack_project(root_);
    return r.ok() ? r.value() : "error: " + r.error();
  }
  std::string pack(std::optional<std::string> database = std::nullopt) {
    auto r = pack_project(root_, database);
    return r.ok() ? r.value() : "error: " + r.error();
  }
};

TEST_F(Conversion, UnpackTakesTheProjectsDataFilesOnly) {
  write("Game.rxproj", "");
  write("Data/System.rxdata", data_file("system"));
  write("Data/Map001.rxdata", data_file("map"));
  write("Data/Scripts.rxdata", scripts_file());
  write("Data/Notes.txt", "notes");
  // The extension is matched by case: .RXDATA is passed over in a .rxproj project, and so is the
  // .rvdata2 file of another engine below.
  write("Data/Map002.RXDATA", data_file("upper"));
  write("Data/Other.rvdata2", data_file("other engine"));
  // A folder whose name ends in the right extension is no data file. That leaves System, Map001
  // and Scripts, the 3 in the expected text.
  fs::create_directories(root_ / "Data/Old.rxdata");
  // A YAML file with no data file of the same stem is neither overwritten nor deleted by an
  // unpack.
  write("YAML/Map099.yaml", "kept");
  EXPECT_EQ(unpack(), "Successfully unpacked 3 data files to YAML & Scripts");
  EXPECT_EQ(read("YAML/Map001.yaml"), "---\n- map\n");
  EXPECT_TRUE(exists("YAML/System.yaml"));
  EXPECT_TRUE(exists("YAML/Scripts.yaml"));
  EXPECT_FALSE(exists("YAML/Map002.yaml"));
  EXPECT_FALSE(exists("YAML/Other.yaml"));
  EXPECT_FALSE(exists("YAML/Old.yaml"));
  EXPECT_EQ(read("YAML/Map099.yaml"), "kept");
}

// A linked file is read through its link, but written as a file of its own in the link's
// place: the file the link led to may be another name's file.
TEST_F(Conversion, ReplacesLinkedFilesWithFilesOfTheirOwn) {
  write("Game.rxproj", "");
  write("Data/Map001.rxdata", data_file("map"));
  write("Shared/Map001.yaml", "old");
  fs::create_directories(root_ / "YAML");
  // The link's target is resolved from the folder holding the link, so ../Shared read from YAML/
  // leads to Shared/ in the project root.
  fs::create_symlink("../Shared/Map001.yaml", root_ / "YAML/Map001.yaml");
  EXPECT_EQ(unpack(), "Successfully unpacked 1 data files to YAML & Scripts");
  EXPECT_FALSE(fs::is_symlink(root_ / "YAML/Map001.yaml"));
  EXPECT_EQ(read("YAML/Map001.yaml"), "---\n- map\n");
  // The unchanged text in Shared/ shows that the link itself was replaced; writing through it
  // would have changed this file.
  EXPECT_EQ(read("Shared/Map001.yaml"), "old");

  // The same in the other direction: Data/Map001.rxdata becomes a link, and packing must put a
  // real file there and leave the link's target stale.
  write("Shared/Map001.rxdata", "stale");
  fs::remove(root_ / "Data/Map001.rxdata");
  fs::create_symlink("../Shared/Map001.rxdata", root_ / "Data/Map001.rxdata");
  EXPECT_EQ(pack("Map001"), "Packed Map001.rxdata");
  EXPECT_FALSE(fs::is_symlink(root_ / "Data/Map001.rxdata"));
  // The two bytes are the version header, 4.8, that opens Ruby Marshal data, enough to tell the
  // packed file from the stale text.
  EXPECT_EQ(read("Data/Map001.rxdata").substr(0, 2), "\x04\x08");
  EXPECT_EQ(read("Shared/Map001.rxdata"), "stale");
}

TEST_F(Conversion, UnpackOfMissingOrEmptyData) {
  // The missing Data folder is found before anything is created, so a mistaken project path does
  // not gain an empty YAML folder.
  EXPECT_EQ(unpack(), "error: Data directory not found at " + path("Data"));
  EXPECT_FALSE(exists("YAML"));
  fs::create_directories(root_ / "Data");
  // An empty Data folder is no error: the run succeeds with a count of 0 and still creates YAML/.
  EXPECT_EQ(unpack(), "Successfully unpacked 0 data files to YAML & Scripts");
  EXPECT_TRUE(fs::is_directory(root_ / "YAML"));
}

TEST_F(Conversion, UnpackStopsAtTheFirstDamagedFile) {
  write("Game.rvproj2", "");
  write("Data/Map001.rvdata2", data_file("one"));
  write("Data/Map002.rvdata2", data_file("two"));
  // Four bytes: the header, then an Array announcing two items. Marshal stores a small positive
  // length plus 5, so \x07 means 2. The data ends where the first item should start, hence the
  // error at offset 4.
  write("Data/Map003.rvdata2", std::string("\x04\x08[\x07", 4));
  write("Data/Map004.rvdata2", data_file("four"));
  EXPECT_EQ(unpack(), "error: Failed to parse " + path("Data/Map003.rvdata2") + ": UnexpectedEof { offset: 4 }");
  // Stopping does not undo: the files before the damaged one in name order stay unpacked, and
  // Map004 after it is never put in place.
  EXPECT_TRUE(exists("YAML/Map001.yaml"));
  EXPECT_TRUE(exists("YAML/Map002.yaml"));
  EXPECT_FALSE(exists("YAML/Map004.yaml"));
}

TEST_F(Conversion, UnpackReportsScriptsErrorsUnchanged) {
  write("Game.rvproj", "");
  write("Data/Scripts.rvdata", data_file("not records"));
  write("Data/Map001.rvdata", data_file("map"));
  // The String is no Array record, so it is passed over: the Scripts data itself is valid.
  EXPECT_EQ(unpack(), "Successfully unpacked 2 data files to YAML & Scripts");
  write("Data/Scripts.rvdata", "junk");
  // Errors from the Scripts data name the bare file, where errors from other data files carry the
  // full path. The text is compared whole, so a wrapper adding the path would fail here.
  EXPECT_EQ(unpack(), "error: Failed to parse Scripts.rvdata: InvalidHeader");
}

// An Array nested `depth` levels deep: the reader takes it, YAML holds less.
std::string nested_file(int depth) {
  // Each "[\x06" opens an Array of one item (6 less 5 is 1) that holds the next one. The innermost
  // is "[\0", an empty Array; its length is passed explicitly because a C string would end at the
  // zero byte.
  std::string bytes = "\x04\x08";
  for (int k = 0; k < depth; ++k) bytes += "[\x06";
  return bytes + std::string("[\0", 2);
}

TEST_F(Conversion, UnpackErrorsOfTheWriterAndTheFileSystem) {
  write("Game.rvproj2", "");
  // 300 levels get past the reader but not past the YAML writer, so the error comes from
  // serializing, and no partial Deep.yaml may remain.
  write("Data/Deep.rvdata2", nested_file(300));
  const std::string deep = unpack();
  EXPECT_TRUE(deep.starts_with("error: Failed to serialize Deep to YAML: ")) << deep;
  EXPECT_FALSE(exists("YAML/Deep.yaml"));

  fs::remove(root_ / "Data/Deep.rvdata2");
  write("Data/Map001.rvdata2", data_file("map"));
  // A folder standing where the YAML file belongs makes the write fail in the file system. Only
  // the start and the end of the message are compared, since the system's wording and number
  // between them can differ.
  fs::create_directories(root_ / "YAML/Map001.yaml");
  const std::string blocked = unpack();
  EXPECT_TRUE(blocked.starts_with("error: Failed to write " + path("YAML/Map001.yaml") + ": ")) << blocked;
  EXPECT_TRUE(blocked.ends_with(")")) << blocked;  // "... (os error N)"
}

// What a conversion reads is bounded as the page's reads are, and what an unpack writes by
// its budget: past a limit the run stops with the limit named and writes nothing.
TEST_F(Conversion, InputsPastTheLimitsWriteNothing) {
  const std::string too_large = ": the file is larger than 256 MiB, the most a text read takes";
  const std::string past_budget =
      ": the unpacked files would pass 1 MiB, the most one unpack writes here (4096 MiB, or the free space of the "
      "disk less 256 MiB when that is less)";
  struct Case {
    const char* file;
    std::string bytes;  // empty: a sparse file one byte past the read limit
    // True packs the project, false unpacks it with a budget of 1 MiB.
    bool pack;
    std::string error;  // after "error: " and the file's path
  };
  // The first three exceed the read limit, once for a YAML file, once for a data file and once for
  // Scripts, which is read on its own path. The last is small enough to read, but its 2 MiB string
  // cannot fit a 1 MiB budget.
  const Case cases[] = {
      {"YAML/Huge.yaml", "", true, "Failed to read " + path("YAML/Huge.yaml") + too_large},
      {"Data/Huge.rvdata2", "", false, "Failed to read " + path("Data/Huge.rvdata2") + too_large},
      {"Data/Scripts.rvdata2", "", false, "Failed to read " + path("Data/Scripts.rvdata2") + too_large},
      {"Data/Wide.rvdata2", data_file(std::string(2 << 20, 'x')), false,
       "Failed to unpack " + path("Data/Wide.rvdata2") + past_budget},
  };
  for (const Case& c : cases) {
    // Each case starts from an empty project, so files of the case before cannot count as written
    // output or cause its error.
    fs::remove_all(root_);
    write("Game.rvproj2", "");
    fs::create_directories(root_ / "Data");
    fs::create_directories(root_ / "YAML");
    write(c.file, c.bytes);
    // resize_file extends the empty file without writing its content, so a file of 256 MiB and one
    // byte costs hardly any disk or time.
    if (c.bytes.empty()) fs::resize_file(root_ / c.file, confined::kMaxFileRead + 1);
    auto done = c.pack ? pack_project(root_, std::nullopt) : unpack_project(root_, 1 << 20);
    EXPECT_EQ(done.ok() ? "done" : done.error(), c.error);
    const fs::path written = root_ / (c.pack ? "Data" : "YAML");
    // Counts every entry of the output folder, so a temporary file left beside the target fails
    // the test as well as a finished one.
    EXPECT_EQ(std::distance(fs::directory_iterator(written), fs::directory_iterator()), 0) << c.file;
  }
}

// A Scripts data of `count` records, each inflating to `size` bytes.
std::string scripts_of(int count, size_t size) {
  marshal::Tree tree;
  // Adds one leaf node and answers its id. The fixnum matters for Fixnum nodes and the bytes for
  // String nodes; the unused one keeps its default.
  const auto add = [&](marshal::Kind kind, std::string bytes, int32_t fixnum = 0) {
    marshal::Node n;
    n.kind = kind;
    n.bytes = std::move(bytes);
    n.fixnum = fixnum;
    return tree.add(std::move(n));
  };
  marshal::Node root;
  root.kind = marshal::Kind::Array;
  for (int k = 1; k <= count; ++k) {
    marshal::Node record;
    record.kind = marshal::Kind::Array;
    const std::string title = "Script " + std::to_string(k);
    // A script record is the id, the title and the deflated source, in that order. The source is
    // spaces, which deflate to very little, so the data file stays small while its unpacked size
    // counts fully against the budget.
    record.items = {add(marshal::Kind::Fixnum, {}, k), add(marshal::Kind::String, title),
                    add(marshal::Kind::String, *deflate_script(std::string(size, ' '), title))};
    root.items.push_back(tree.add(std::move(record)));
  }
  tree.root = tree.add(std::move(root));
  return marshal::write(tree);
}

// The scripts are unpacked beside the other files, ahead of their turn, but an unpack still
// stops where one in order stops, with the same error, and leaves what one in order leaves:
// nothing of the scripts when it stopped before them, the files before them when their own
// budget ran out.
TEST_F(Conversion, TheScriptsWrittenAheadStopWhereAnUnpackInOrderStops) {
  const std::string past_budget =
      ": the unpacked files would pass 1 MiB, the most one unpack writes here (4096 MiB, or the free space of the "
      "disk less 256 MiB when that is less)";
  struct Case {
    bool damaged_map;      // Map001, before Scripts in order, does not parse
    bool scripts_existed;  // Scripts held a file of the user's
    std::string error;
    bool actors_written;  // Actors comes first in order
  };
  const Case cases[] = {
      {true, false, "Failed to parse " + path("Data/Map001.rvdata2") + ": UnexpectedEof { offset: 4 }", true},
      {true, true, "Failed to parse " + path("Data/Map001.rvdata2") + ": UnexpectedEof { offset: 4 }", true},
      {false, true, "Failed to unpack script 'Script 5' (id: 5)" + past_budget, true},
  };
  // Which worker finishes first can change from run to run, so the cases are repeated; one passing
  // round would say little about the order.
  for (int round = 0; round < 5; ++round) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.error);
      fs::remove_all(root_);
      write("Game.rvproj2", "");
      // About 600 KiB of YAML before the scripts, then 100 KiB per script.
      write("Data/Actors.rvdata2", data_file(std::string(600 << 10, 'a')));
      if (c.damaged_map) write("Data/Map001.rvdata2", std::string("\x04\x08[\x07", 4));
      // With an intact map, the budget of 1024 KiB goes to 600 KiB for Actors and 100 KiB per
      // script. Four scripts bring it to about 1000 KiB and the fifth would make 1100, so the
      // error names Script 5.
      write("Data/Scripts.rvdata2", scripts_of(8, 100 << 10));
      if (c.scripts_existed) write("Scripts/Notes.txt", "mine");
      auto done = unpack_project(root_, 1 << 20);
      EXPECT_EQ(done.ok() ? "done" : done.error(), c.error);
      EXPECT_EQ(exists("YAML/Actors.yaml"), c.actors_written);
      EXPECT_FALSE(exists("YAML/Scripts.yaml"));
      // A Scripts folder created ahead of its turn has to be gone after a stop, while one the user
      // already had must stay.
      EXPECT_EQ(exists("Scripts"), c.scripts_existed);
      if (c.scripts_existed) {
        // One entry means that Notes.txt is alone: no script and no temporary file remains beside
        // it.
        EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "Scripts"), fs::directory_iterator()), 1);
      }
      // YAML/ may hold nothing besides Actors.yaml, so a temporary file for Scripts.yaml would
      // show up here.
      EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "YAML"), fs::directory_iterator()),
                c.actors_written ? 1 : 0);
    }
  }
}

// Files converted ahead of their turn are renamed into place only in their turn: when the
// budget runs out, the files before that point are written and none after it, whichever
// worker was first to write beside its target.
TEST_F(Conversion, FilesWrittenAheadLandOnlyInTheirTurn) {
  for (int round = 0; round < 5; ++round) {
    fs::remove_all(root_);
    write("Game.rvproj2", "");
    // 600 KiB first, which its worker takes longest to convert, then 25 of 20 KiB: 21 fit.
    write("Data/F00.rvdata2", data_file(std::string(600 << 10, 'a')));
    // The sum in name order is 600 + 21 x 20 = 1020 KiB, with a few bytes of YAML around each
    // string, which fits 1024. F22 would make 1040, so it is the one the error names.
    for (int k = 1; k <= 25; ++k) {
      write("Data/F" + std::string(k < 10 ? "0" : "") + std::to_string(k) + ".rvdata2",
            data_file(std::string(20 << 10, 'b')));
    }
    auto done = unpack_project(root_, 1 << 20);
    EXPECT_EQ(done.ok() ? "done" : done.error(),
              "Failed to unpack " + path("Data/F22.rvdata2") +
                  ": the unpacked files would pass 1 MiB, the most one unpack writes here (4096 MiB, or the free "
                  "space of the disk less 256 MiB when that is less)");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root_ / "YAML")) names.push_back(entry.path().filename());
    // directory_iterator gives no particular order, so the names are sorted before the first and
    // last are compared.
    std::sort(names.begin(), names.end());
    // F00 to F21 make 22 files. With the count, the first and the last name right, no later file
    // took the place of an earlier one. ASSERT also keeps front() and back() off an empty vector.
    ASSERT_EQ(names.size(), 22u);
    EXPECT_EQ(names.front(), "F00.yaml");
    EXPECT_EQ(names.back(), "F21.yaml");
  }
}

// A project that packs to five data files: System, Map001, MapInfos, CommonEvents and Scripts.
// Tests overwrite or remove single parts of it to bring about the case they need.
class PackedProject : public Conversion {
 protected:
  void SetUp() override {
    Conversion::SetUp();
    write("Game.rvproj2", "");
    write("YAML/System.yaml", "--- !ruby/object:RPG::System\ngame_title: Test\n");
    // The map, the map infos and the common events carry no class tag, so the classes found after
    // packing must have come from the normaliser chosen by file stem. System carries its own tag.
    write("YAML/Map001.yaml", "---\nevents:\n  '1':\n    pages:\n      - list: []\n");
    write("YAML/MapInfos.yaml", "---\n1: {name: Town}\n");
    write("YAML/CommonEvents.yaml", "---\n- null\n- {id: 1, list: []}\n");
    write("YAML/Scripts.yaml", "---\n- {id: 1, name: Main, filename: 0001_Main.rb}\n");
    write("YAML/Notes.yml", "not taken");
    write("Scripts/0001_Main.rb", "p 1\n");
  }
};

// The stem must match in full and by case. "Map" needs at least one ASCII digit and nothing after
// the digits, so a copy such as "Map001 - Copy" is packed as plain YAML instead of being forced
// into the map's shape.
TEST(Normaliser, AMapIsMapAndDigitsOnly) {
  const std::vector<std::pair<std::string, Normaliser>> cases = {
      {"Map001", Normaliser::Map},
      {"Map1000", Normaliser::Map},
      {"Map0", Normaliser::Map},
      {"MapInfos", Normaliser::MapInfos},
      {"CommonEvents", Normaliser::CommonEvents},
      {"Map", Normaliser::None},
      {"Map001 - Copy", Normaliser::None},
      {"MapInfos - Copy", Normaliser::None},
      {"MapInfosOld", Normaliser::None},
      {"Mapping", Normaliser::None},
      {"map001", Normaliser::None},
      {"Map-1", Normaliser::None},
      {"Map001.bak", Normaliser::None},
      {"Map\xef\xbc\x91", Normaliser::None},  // a full-width digit one
      {"CommonEvents - Copy", Normaliser::None},
  };
  for (const auto& [stem, normaliser] : cases) EXPECT_EQ(normaliser_for(stem), normaliser) << stem;
}

TEST_F(PackedProject, FullPackWritesEveryDataSetThroughItsNormaliser) {
  // Four YAML files and the scripts as one file make 5. Scripts.yaml is the manifest of the
  // scripts and is not packed a second time as a data set.
  EXPECT_EQ(pack(), "Successfully packed 5 files to Data/ (*.rvdata2)");
  for (const char* file : {"Scripts", "System", "Map001", "MapInfos", "CommonEvents"}) {
    EXPECT_TRUE(exists(fs::path("Data") / (std::string(file) + ".rvdata2"))) << file;
  }
  EXPECT_FALSE(exists("Data/Notes.rvdata2"));
  auto map = marshal::read(read("Data/Map001.rvdata2"));
  ASSERT_TRUE(map.ok());
  EXPECT_EQ((*map)[map->root].class_name, "RPG::Map");
  auto infos = marshal::read(read("Data/MapInfos.rvdata2"));
  // MapInfos is a Hash, whose items alternate key and value: items[0] is the key 1 and items[1]
  // the info itself.
  EXPECT_EQ((*infos)[(*infos)[infos->root].items[1]].class_name, "RPG::MapInfo");
  auto common = marshal::read(read("Data/CommonEvents.rvdata2"));
  // CommonEvents is an Array, so items[1] is its second element, the event after the leading null.
  EXPECT_EQ((*common)[(*common)[common->root].items[1]].class_name, "RPG::CommonEvent");
  // Only what lies in Data: no temporary files left behind.
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(root_ / "Data")) files += entry.is_regular_file();
  EXPECT_EQ(files, 5u);
}

TEST_F(PackedProject, WithoutScriptsOrYamlFolders) {
  write("Data/Scripts.rvdata2", "old scripts");
  // Without a Scripts folder the scripts are skipped even though YAML/Scripts.yaml is still there,
  // and the packed scripts already in Data stay as they are.
  fs::remove_all(root_ / "Scripts");
  EXPECT_EQ(pack(), "Successfully packed 4 files to Data/ (*.rvdata2)");
  EXPECT_EQ(read("Data/Scripts.rvdata2"), "old scripts");

  write("Scripts/0001_Main.rb", "p 1\n");
  fs::remove_all(root_ / "YAML");
  EXPECT_EQ(pack(), "Successfully packed 1 files to Data/ (*.rvdata2)");
  fs::remove_all(root_ / "Scripts");
  // Neither folder exists now. A blank name means a full pack, which with nothing to pack succeeds
  // with a count of 0.
  EXPECT_EQ(pack("  "), "Successfully packed 0 files to Data/ (*.rvdata2)");
}

TEST_F(PackedProject, OneDataSetOrTheScriptsAlone) {
  EXPECT_EQ(pack("Map001"), "Packed Map001.rvdata2");
  EXPECT_TRUE(exists("Data/Map001.rvdata2"));
  EXPECT_FALSE(exists("Data/System.rvdata2"));
  // Blank text alone means everything, but a name with a leading space is not trimmed: it is
  // looked up exactly as given.
  EXPECT_EQ(pack(" Map001"), "error: File not found: " + path("YAML/ Map001.yaml"));
  EXPECT_EQ(pack("Map404"), "error: File not found: " + path("YAML/Map404.yaml"));
  EXPECT_FALSE(exists("Data/Map404.rvdata2"));
  // A name that would lead out of YAML/ is refused before any lookup, even where, as here, the
  // path would come back to an existing file.
  EXPECT_EQ(pack("../YAML/Map001"), "error: Invalid database name: ../YAML/Map001");
  EXPECT_EQ(pack("Scripts"), "Packed Scripts.rvdata2");
  EXPECT_EQ(pack("all"), "Successfully packed 5 files to Data/ (*.rvdata2)");
}

TEST_F(PackedProject, NamesTheScriptFilesTheManifestLeavesOut) {
  // Written in reverse order on purpose: the note lists the names sorted. notes.txt has another
  // extension and 0003_Folder.rb is a folder, so neither is named.
  write("Scripts/0002_Extra.rb", "p 2\n");
  write("Scripts/0000_Old.rb", "p 0\n");
  write("Scripts/notes.txt", "not a script");
  fs::create_directories(root_ / "Scripts/0003_Folder.rb");
  const std::string note = "\nScript files not listed in Scripts.yaml were left out: 0000_Old.rb, 0002_Extra.rb";
  EXPECT_EQ(pack(), "Successfully packed 5 files to Data/ (*.rvdata2)" + note);
  EXPECT_EQ(pack("Scripts"), "Packed Scripts.rvdata2" + note);
  // Packing one other data set does not touch the scripts, so the note is absent.
  EXPECT_EQ(pack("Map001"), "Packed Map001.rvdata2");
  // Without a manifest every script file is packed.
  fs::remove(root_ / "Scripts/0003_Folder.rb");
  fs::remove(root_ / "YAML/Scripts.yaml");
  // The count stays 5 although more script files are packed now, because the scripts together
  // become one data file.
  EXPECT_EQ(pack(), "Successfully packed 5 files to Data/ (*.rvdata2)");
}

TEST_F(PackedProject, ABadYamlFileLeavesDataAsItWas) {
  struct Case {
    const char* text;
    const char* error_start;
    const char* detail = "";  // the reason and the place, where the value was refused
  };
  // The Table messages can be worked out: x 3, y 2 and an absent z taken as 1 need 6 values, while
  // the data line holds 2. In the last case 100000 cubed is 10^15, far above 2147483647, so the
  // size is refused for itself and not for the missing data.
  const Case cases[] = {
      {"", "Failed to parse "},
      {"--- 1\n--- 2\n", "Failed to parse "},
      {"--- \xff\n", "Failed to read "},
      {"--- !binary '@@'\n", "Failed to parse "},
      // Ruby cannot load an object of a class it cannot name...
      {"--- !ruby/object:\nid: 1\n", "Failed to parse ", "names no Ruby class at line 1, column 5"},
      {"---\n- !ruby/object:RPG:: {id: 1}\n", "Failed to parse ", "at line 2, column 3"},
      {"--- !foo\nid: 1\n", "Failed to parse ", "the class tag !foo names no Ruby class at line 1"},
      {"---\nlist:\n  - !ruby/struct:Foo {a: 1}\n", "Failed to parse ",
       "!ruby/struct:Foo names no Ruby class at line 3"},
      {"---\n- !ruby/hash:Foo {a: 1}\n", "Failed to parse ", "!ruby/hash:Foo names no Ruby class at line 2"},
      {"---\n- !ruby/dump: AQAAAA==\n", "Failed to parse ", "!ruby/dump: names no Ruby class at line 2"},
      // ...nor a Table whose header does not count its values.
      {"--- !ruby/object:RPG::Tileset\nflags: !ruby/object:Table\n  x: 3\n  y: 2\n  data: ['0001 0002']\n",
       "Failed to parse ", "Table of 3 x 2 x 1 needs 6 values but holds 2 at line 2, column 8"},
      {"---\n- !ruby/object:Table {x: 100000, y: 100000, z: 100000}\n", "Failed to parse ",
       "has more values than a Table can hold (2147483647) at line 2, column 3"},
  };
  // Old content that the pack would replace if it got that far; it tells an untouched Data folder
  // from one partly rewritten.
  write("Data/System.rvdata2", "old system");
  for (const auto& c : cases) {
    // Zzz comes last by name, after four good files. That Data is still unchanged shows that the
    // files are put in place only once the whole set has converted.
    write("YAML/Zzz.yaml", c.text);
    const std::string result = pack();
    EXPECT_TRUE(result.starts_with(std::string("error: ") + c.error_start + path("YAML/Zzz.yaml") + ": ")) << result;
    EXPECT_NE(result.find(c.detail), std::string::npos) << result;
    EXPECT_EQ(read("Data/System.rvdata2"), "old system");
    EXPECT_FALSE(exists("Data/Map001.rvdata2"));
    EXPECT_FALSE(exists("Data/Scripts.rvdata2"));
  }
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(root_ / "Data")) files += entry.is_regular_file();
  // System.rvdata2 is the single file left, so the files staged for the good data sets were
  // removed after the failure.
  EXPECT_EQ(files, 1u);
}

TEST_F(PackedProject, TheScriptsErrorComesFirstAndLeavesDataAsItWas) {
  write("Data/System.rvdata2", "old system");
  write("YAML/Zzz.yaml", "");  // fails too, after the scripts
  // The size is the number of digits in one list entry, so the other files take differing times to
  // convert while the scripts fail.
  for (int size : {1, 64, 4096}) {
    // However long the other files take beside them, the scripts' error is the one reported.
    for (int i = 0; i < 8; ++i) {
      write("YAML/Map" + std::to_string(100 + i) + ".yaml",
            "---\nevents:\n  '1':\n    pages:\n      - list: [" + std::string(size, '1') + "]\n");
    }
    write("YAML/Scripts.yaml", "--- [\n");
    const std::string result = pack();
    EXPECT_TRUE(result.starts_with("error: Failed to parse Scripts.yaml: ")) << result;
    // The manifest is made valid again so that the second failure can come only from the listed
    // script file, which is turned into a folder.
    write("YAML/Scripts.yaml", "---\n- {id: 1, name: Main, filename: 0001_Main.rb}\n");
    fs::remove(root_ / "Scripts/0001_Main.rb");
    fs::create_directories(root_ / "Scripts/0001_Main.rb");  // listed, and no file
    const std::string unread = pack();
    EXPECT_TRUE(unread.starts_with("error: Failed to read " + path("Scripts/0001_Main.rb") + ": ")) << unread;
    fs::remove(root_ / "Scripts/0001_Main.rb");
    // Restores the script file, so the next size starts from the same project.
    write("Scripts/0001_Main.rb", "p 1\n");
    EXPECT_EQ(read("Data/System.rvdata2"), "old system");
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(root_ / "Data")) files += entry.is_regular_file();
    EXPECT_EQ(files, 1u);
  }
}

// What a killed run left behind: our own staged files, by their exact name, and older than
// the run that finds them. Anything else stays.
TEST_F(PackedProject, AConversionRemovesTheStaleTemporaryFilesOfAKilledRun) {
  struct Case {
    const char* name;
    bool removed;
  };
  // The target name may itself contain ".velk-": in .a.velk-b.velk-42.tmp the last one counts,
  // leaving "a.velk-b" as target and 42 as number.
  const Case cases[] = {
      {".Map001.rvdata2.velk-123456.tmp", true},
      {".Scripts.rvdata2.velk-1.tmp", true},
      {".a.velk-b.velk-42.tmp", true},
      {".Map001.rvdata2.velk-12a.tmp", false},  // not our digits
      {"Map001.rvdata2.velk-1.tmp", false},     // not hidden
      {"..velk-1.tmp", false},                  // no target name
      {".Map001.rvdata2.velk-.tmp", false},
      {".Map001.rvdata2.velk-1.tmp.keep", false},
      {".notes.tmp", false},
  };
  for (const char* folder : {"Data", "YAML", "Scripts"}) {
    for (const Case& c : cases) {
      write(fs::path(folder) / c.name, "partial");
      // 1000 seconds after the epoch is far older than the run, so in these cases the name alone
      // decides between removal and keeping.
      testing::set_mtime(root_ / folder / c.name, 1000);
    }
    write(fs::path(folder) / ".Fresh.velk-7.tmp", "another run's, still being written");
    testing::set_mtime(root_ / folder / ".Fresh.velk-7.tmp", 4102444800);  // 2100
    // A folder stays even when its name has the exact form of a staged file.
    fs::create_directories(root_ / folder / ".Dir.velk-9.tmp");
  }
  ASSERT_EQ(pack(), "Successfully packed 5 files to Data/ (*.rvdata2)");
  fs::remove(root_ / "Data/Scripts.rvdata2");  // unpack then writes Scripts from nothing
  // The unpack streamed after the assertion runs only if the assertion failed, to print the error.
  ASSERT_TRUE(unpack().starts_with("Successfully unpacked")) << unpack();
  for (const char* folder : {"Data", "YAML", "Scripts"}) {
    for (const Case& c : cases) EXPECT_EQ(exists(fs::path(folder) / c.name), !c.removed) << folder << "/" << c.name;
    EXPECT_TRUE(exists(fs::path(folder) / ".Fresh.velk-7.tmp")) << folder;
    EXPECT_TRUE(exists(fs::path(folder) / ".Dir.velk-9.tmp")) << folder;
  }
}

// A pack killed while it stages its files leaves them in Data; the next pack takes them
// away and every data file it leaves is whole.
TEST_F(PackedProject, APackAfterAKilledPackLeavesNoTemporaryFiles) {
  // 398 further maps, Map002 to Map399, each with a long note, keep the pack staging long enough
  // to be caught. The three digits keep clear of the fixture's Map001.
  for (int i = 2; i < 400; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "YAML/Map%03d.yaml", i);
    write(name,
          "--- !ruby/object:RPG::Map\nwidth: 20\nevents: {}\ndata: !ruby/object:Table {x: 2, y: 2, z: 1, data: "
          "['0001 0002', '0003 0004']}\nnote: '" +
              std::string(20000, 'n') + "'\n");
  }
  // Counts by the marker inside a staged name, so finished data files are not included.
  const auto temporaries = [&] {
    size_t count = 0;
    for (const auto& entry : fs::directory_iterator(root_ / "Data")) {
      count += entry.path().filename().string().find(".velk-") != std::string::npos;
    }
    return count;
  };
  // The parent may look into Data before the child has created it, and directory_iterator throws
  // on a missing folder.
  fs::create_directories(root_ / "Data");
  size_t left = 0;
  // A kill can land after the staged files were already renamed, which leaves nothing to test, so
  // up to five attempts are made.
  for (int attempt = 0; attempt < 5 && left == 0; ++attempt) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child packs until it is killed. It must never leave this loop, or it would carry on as
      // a second copy of the test program.
      for (;;) (void)pack_project(root_, std::nullopt);
    }
    // Waits for the first staged file to appear, then kills at once. With 20000 polls of at least
    // 100 microseconds, it gives up after some two seconds or more instead of hanging.
    for (int polls = 0; polls < 20000 && temporaries() == 0; ++polls) ::usleep(100);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // Counted only after waitpid, when the child is gone and can no longer add or rename files.
    left = temporaries();
  }
  ASSERT_GT(left, 0u) << "the pack was never caught while staging";

  // 399 maps, System, MapInfos, CommonEvents and the scripts make 403.
  ASSERT_EQ(pack(), "Successfully packed 403 files to Data/ (*.rvdata2)");
  EXPECT_EQ(temporaries(), 0u);
  for (const auto& entry : fs::directory_iterator(root_ / "Data")) {
    // Parsing each file from start to end would show one cut short by the kill, which a check of
    // its name or header would miss.
    EXPECT_TRUE(marshal::read(read(fs::path("Data") / entry.path().filename())).ok()) << entry.path();
  }
}

}  // namespace
}  // namespace velk::rvpacker
