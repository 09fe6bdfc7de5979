/*
 * Tests the three listings and the comment-only rule on real temporary folders. Each test builds a
 * small project, calls a listing and compares the complete result, so an entry too many fails as
 * surely as one too few. Error texts are compared whole, including the system's wording and Linux
 * error numbers.
 */
#include "lib/commands/listings.h"

#include <gtest/gtest.h>

#include "lib/commands/test_support.h"

namespace velk::commands {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

std::vector<std::string> names_of(const std::vector<ScriptFileEntry>& entries) {
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.filename);
  return names;
}

// The expected order is that of bytes: "." before digits, digits before capitals, capitals before
// small letters. Hence "Z_upper.rb" stands before "a_lower.rb".
TEST(ListScriptFiles, ListsRegularRbFilesInByteOrder) {
  TempFolder project;
  project.file("Scripts/0002_B.rb", "b");
  project.file("Scripts/0001_A.rb", "a");
  project.file("Scripts/notes.txt");
  // Left out, as the extension is compared with its letter case.
  project.file("Scripts/0003_C.RB");
  // A folder with a fitting name is still not a regular file.
  project.folder("Scripts/0004_D.rb");
  project.file("Scripts/.old.rb", "x");
  // Left out, unlike ".old.rb": the leading dot alone does not start an extension.
  project.file("Scripts/.rb", "x");
  project.file("Scripts/a_lower.rb", "x");
  project.file("Scripts/Z_upper.rb", "x");
  project.file("Scripts/0001_A.rbx", "x");
  // A link counts by what it leads to, here a regular file in the project. The next one leads
  // nowhere and is dropped.
  project.link("Scripts/0005_Link.rb", project / "Scripts/0001_A.rb");
  project.link("Scripts/0006_Dangling.rb", project / "missing.rb");
  // The byte 0xff never occurs in UTF-8, so this name is skipped without failing the listing.
  project.file(std::string("Scripts/bad\xff.rb"), "x");

  auto listed = list_script_files(project.path());
  ASSERT_TRUE(listed.ok()) << listed.error();
  EXPECT_EQ(names_of(*listed), (std::vector<std::string>{".old.rb", "0001_A.rb", "0002_B.rb", "0005_Link.rb",
                                                         "Z_upper.rb", "a_lower.rb"}));
}

TEST(ListScriptFiles, EmptinessRule) {
  const std::string comments = "# header\n\n\t\t\n   # indented\r\n#end\n";  // well under 300 bytes
  std::string padded = comments;
  while (padded.size() < 300) padded += "# more comment\n";
  // Cuts the text to exactly 300 bytes, one more than the largest size that is read. It holds
  // nothing but comments and yet must count as code.
  padded.resize(300);
  padded.back() = '\n';
  // Grows one byte at a time to exactly 299, the largest size that is still read and tested.
  std::string just_under = comments;
  while (just_under.size() < 299) just_under += "#";
  struct Case {
    std::string name;
    std::string content;
    bool empty;
  };
  // The names are in byte order, so the listing returns them in the order of this table and the
  // loop can compare by index. The byte order mark makes the first character something other than
  // "#", the lone Latin-1 byte is not valid UTF-8, and both therefore count as code. The wide
  // space is trimmed like any blank.
  const std::vector<Case> cases = {
      {"a_zero.rb", "", true},
      {"b_comments.rb", comments, true},
      {"c_padded300.rb", padded, false},
      {"c_under299.rb", just_under, true},
      {"d_indented.rb", "  #x", true},
      {"e_block.rb", "=begin\nnotes\n=end\n", false},
      {"f_bom.rb", "\xEF\xBB\xBF# hi\n", false},
      {"g_latin1.rb", "# caf\xe9\n", false},
      {"h_code.rb", "# c\nputs 1\n", false},
      {"i_blanks.rb", "\n\n   \n", true},
      {"j_ideographic.rb", "\xE3\x80\x80# wide\n", true},
  };
  TempFolder project;
  for (const Case& c : cases) project.file("Scripts/" + c.name, c.content);
  auto listed = list_script_files(project.path());
  ASSERT_TRUE(listed.ok());
  ASSERT_EQ(listed->size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ((*listed)[i].filename, cases[i].name);
    EXPECT_EQ((*listed)[i].is_empty, cases[i].empty) << cases[i].name;
  }
}

TEST(ListScriptFiles, UnreadableSmallScriptIsNotEmpty) {
  // Permission bits do not stop root, so the read would succeed and the flag would be true.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  TempFolder project;
  const fs::path file = project.file("Scripts/a.rb", "# only a comment\n");
  fs::permissions(file, fs::perms::none);
  auto listed = list_script_files(project.path());
  ASSERT_TRUE(listed.ok());
  EXPECT_FALSE(listed->at(0).is_empty);
}

TEST(CommentOnlyScript, LineRules) {
  EXPECT_TRUE(is_comment_only_script(""));
  EXPECT_TRUE(is_comment_only_script("#a\r\n#b"));
  EXPECT_TRUE(is_comment_only_script("\n"));
  EXPECT_TRUE(is_comment_only_script("#a\rb"));  // a lone carriage return does not end a line
  EXPECT_FALSE(is_comment_only_script("#a\r\nb"));
  EXPECT_TRUE(is_comment_only_script(" \r\n\t\r\n"));
  EXPECT_FALSE(is_comment_only_script("x"));
}

// Hidden names are kept. "Notes.YAML" fails on letter case, and "Tilesets.yaml.bak" because only
// the last extension counts.
TEST(ListYamlFiles, ListsYmlAndYaml) {
  TempFolder project;
  project.file("YAML/System.yaml");
  project.file("YAML/Map001.yml");
  project.file("YAML/Notes.YAML");
  project.file("YAML/Tilesets.yaml.bak");
  project.folder("YAML/Folder.yaml");
  project.file("YAML/.hidden.yaml");
  auto listed = list_yaml_files(project.path());
  ASSERT_TRUE(listed.ok());
  EXPECT_EQ(*listed, (std::vector<std::string>{".hidden.yaml", "Map001.yml", "System.yaml"}));
}

TEST(Listings, MissingAndUnlistableFolders) {
  TempFolder project;
  auto scripts = list_script_files(project.path());
  ASSERT_FALSE(scripts.ok());
  EXPECT_EQ(scripts.error(), "Scripts directory not found at " + (project / "Scripts").string());
  auto yaml = list_yaml_files(project.path());
  ASSERT_FALSE(yaml.ok());
  EXPECT_EQ(yaml.error(), "YAML directory not found at " + (project / "YAML").string());

  // Now plain files stand where the folders should be. That is no longer "not found", so the
  // system's own error, number 20 on Linux, is passed on.
  project.file("Scripts");
  project.file("YAML");
  EXPECT_EQ(list_script_files(project.path()).error(), "Not a directory (os error 20)");
  EXPECT_EQ(list_yaml_files(project.path()).error(), "Not a directory (os error 20)");
}

TEST(ListProjectFiles, RegularVisibleFilesOnly) {
  TempFolder project;
  project.file("Graphics/Characters/.DS_Store");
  project.file("Graphics/Characters/Actor1.png");
  project.file("Graphics/Characters/Actor2");
  project.folder("Graphics/Characters/Old");
  project.file("Graphics/Readme.txt");
  project.file("Game.ini");
  project.file(".velk-sync.json");

  auto characters = list_project_files(project.path(), "Graphics/Characters");
  ASSERT_TRUE(characters.ok());
  EXPECT_EQ(*characters, (std::vector<std::string>{"Actor1.png", "Actor2"}));

  // Unlike scripts and YAML, a missing sub-folder is an empty list and not an error.
  auto missing = list_project_files(project.path(), "Graphics/Faces");
  ASSERT_TRUE(missing.ok());
  EXPECT_TRUE(missing->empty());

  // The empty path means the project folder. Its sub-folder "Graphics" and the hidden sync record
  // are left out, so one name remains.
  auto top = list_project_files(project.path(), "");
  ASSERT_TRUE(top.ok());
  EXPECT_EQ(*top, (std::vector<std::string>{"Game.ini"}));

  auto file = list_project_files(project.path(), "Game.ini");
  ASSERT_FALSE(file.ok());
  EXPECT_EQ(file.error(), "Not a directory (os error 20)");

  auto outside = list_project_files(project.path(), "../");
  ASSERT_FALSE(outside.ok());
  EXPECT_EQ(outside.error(), "Refusing a path outside the project folder: ../");
}

// Needs a file system that tells letter cases apart, since two folders that differ only in case
// must exist side by side. First the exact spelling is chosen over the other; once it is removed,
// the same request finds the lower-case folder, at both levels of the path.
TEST(ListProjectFiles, FindsTheFolderInAnotherLetterCase) {
  TempFolder project;
  project.file("graphics/characters/actor1.png");
  project.file("Graphics/Characters/Actor2.png");  // the exact folder wins
  auto exact = list_project_files(project.path(), "Graphics/Characters");
  ASSERT_TRUE(exact.ok()) << exact.error();
  EXPECT_EQ(*exact, std::vector<std::string>{"Actor2.png"});
  fs::remove_all(project / "Graphics");
  auto other = list_project_files(project.path(), "Graphics/Characters");
  ASSERT_TRUE(other.ok()) << other.error();
  EXPECT_EQ(*other, std::vector<std::string>{"actor1.png"});
}

}  // namespace
}  // namespace velk::commands
