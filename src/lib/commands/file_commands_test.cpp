/*
 * Runs the project-file commands on real temporary folders and opens a project folder through a
 * fake desktop that records what it was asked. A typical test lays out files in a TempFolder,
 * calls a command with a path relative to it, and compares the answer or the exact error text.
 * Writes are checked by looking at the disk with other means than the commands, so a write is not
 * judged by its own code. Some permission tests skip for root and one skips for everybody else.
 * The tests share no state, because each builds its own folders.
 */
#include "lib/commands/file_commands.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>

#include "base/base64_text.h"
#include "lib/commands/test_support.h"
#include "lib/commands/text_rules.h"

namespace velk::commands {
namespace {

namespace fs = std::filesystem;
using testing::FakeDesktop;
using testing::read_text;
using testing::TempFolder;

// A directory iterator gives no fixed order, so the names are sorted before they are compared with
// a literal list. Dot-files are listed too, which lets an exact comparison catch a leftover
// temporary file.
std::vector<std::string> folder_names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ReadProjectFile, TextAndErrors) {
  TempFolder project;
  // The byte order mark and the CRLF must come back unchanged. The literal is split because a hex
  // escape takes in every hex digit after it, and the "a" of the text is one.
  project.file("YAML/Bom.yaml",
               "\xEF\xBB\xBF"
               "a: 1\r\n");
  // 0xE9 announces a three-byte UTF-8 sequence, but the text ends right there, so the file is not
  // valid UTF-8.
  project.file("YAML/Latin1.yaml", "caf\xe9");
  project.folder("YAML/Folder");
  // Sparse: refused from its size alone, before anything is read.
  fs::resize_file(project.file("YAML/Huge.yaml"), kMaxTextRead + 1);

  auto bom = read_project_file(project.path(), "YAML/Bom.yaml");
  ASSERT_TRUE(bom.ok());
  EXPECT_EQ(*bom,
            "\xEF\xBB\xBF"
            "a: 1\r\n");

  const std::string root = project.path().string();
  // Read failures name the full path below the project folder, while refusals to leave the project
  // repeat the path just as it was asked for.
  const std::vector<std::pair<std::string, std::string>> failures = {
      {"YAML/Missing.yaml", "File does not exist: " + root + "/YAML/Missing.yaml"},
      {"YAML/Latin1.yaml", "Failed to read " + root + "/YAML/Latin1.yaml: stream did not contain valid UTF-8"},
      {"YAML/Folder", "Failed to read " + root + "/YAML/Folder: Is a directory (os error 21)"},
      {"YAML/Huge.yaml",
       "Failed to read " + root + "/YAML/Huge.yaml: the file is larger than 256 MiB, the most a text read takes"},
      // A trailing "/" names a folder, as it does for the system.
      {"YAML/Bom.yaml/", "Failed to read " + root + "/YAML/Bom.yaml/: Not a directory (os error 20)"},
      {"../outside", "Refusing a path outside the project folder: ../outside"},
      {"/etc/hostname", "Refusing a path outside the project folder: /etc/hostname"},
  };
  for (const auto& [relative, text] : failures) {
    auto read = read_project_file(project.path(), relative);
    ASSERT_FALSE(read.ok()) << relative;
    EXPECT_EQ(read.error(), text);
  }
}

TEST(WriteProjectFile, CreatesFoldersAndReplacesWhole) {
  TempFolder project;
  ASSERT_TRUE(write_project_file(project.path(), "Scripts/0007_New.rb", "puts 'long text'\n").ok());
  // The second text is shorter than the first, so an overwrite in place without truncation would
  // leave the tail of the first behind. The first write also had to create the Scripts folder.
  ASSERT_TRUE(write_project_file(project.path(), "Scripts/0007_New.rb", "p 1").ok());
  EXPECT_EQ(read_text(project / "Scripts/0007_New.rb"), "p 1");
  // No temporary file stays behind.
  EXPECT_EQ(folder_names(project / "Scripts"), std::vector<std::string>{"0007_New.rb"});
}

// A linked file gets a file of its own in the link's place, with the permissions of the file
// the link led to; that file is left as it was.
TEST(WriteProjectFile, ReplacesALinkKeepingItsFilesPermissions) {
  TempFolder project;
  const fs::path real = project.file("shared/System.yaml", "old");
  ::chmod(real.c_str(), 0640);
  project.link("YAML/System.yaml", real);

  ASSERT_TRUE(write_project_file(project.path(), "YAML/System.yaml", "new").ok());
  // Both checks are needed: is_symlink looks at the entry itself, while reading the text would
  // follow a link and find "new" in either case.
  EXPECT_FALSE(fs::is_symlink(project / "YAML/System.yaml"));
  EXPECT_EQ(read_text(project / "YAML/System.yaml"), "new");
  EXPECT_EQ(read_text(real), "old");
  struct stat st {};
  ASSERT_EQ(::stat((project / "YAML/System.yaml").c_str(), &st), 0);
  // A new file under the common umask 022 would get 0644, so 0640 shows that the mode was carried
  // over from the linked file.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// Putting a new file in the old one's place needs write permission on the folder, not on the file,
// so mode 0444 does not stop the write and must survive it. Root ignores the mode bits, so the
// test would prove nothing there.
TEST(WriteProjectFile, ReplacesAReadOnlyFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes everywhere";
  TempFolder project;
  const fs::path file = project.file("YAML/System.yaml", "old");
  ::chmod(file.c_str(), 0444);
  ASSERT_TRUE(write_project_file(project.path(), "YAML/System.yaml", "new").ok());
  EXPECT_EQ(read_text(file), "new");
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
}

TEST(WriteProjectFile, KeepsTheOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file away";
  TempFolder project;
  const fs::path file = project.file("YAML/System.yaml", "old");
  // Any id other than root's own would do; a file newly made by root would otherwise belong to
  // 0:0.
  ASSERT_EQ(::chown(file.c_str(), 1, 1), 0);
  ASSERT_TRUE(write_project_file(project.path(), "YAML/System.yaml", "new").ok());
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 1u);
  EXPECT_EQ(st.st_gid, 1u);
  EXPECT_EQ(read_text(file), "new");
}

// The longest name the file system takes, and a zero byte that would cut the path short
// and land the text in another file.
TEST(WriteProjectFile, LongNamesAndZeroBytes) {
  TempFolder project;
  // 250 + 3 = 253 bytes, close to the 255 that common Linux file systems allow, so a temporary
  // name made from the whole name plus a longer suffix would fail.
  const std::string long_name = std::string(250, 'n') + ".rb";
  ASSERT_TRUE(write_project_file(project.path(), "Scripts/" + long_name, "p 1").ok());
  EXPECT_EQ(read_text(project / "Scripts" / long_name), "p 1");
  EXPECT_EQ(folder_names(project / "Scripts"), std::vector<std::string>{long_name});

  // The length is given because the string would otherwise end at the zero byte: 12 bytes for
  // "Scripts/a.rb", one for the zero and one for the "b" make 14.
  auto cut = write_project_file(project.path(), std::string("Scripts/a.rb\0b", 14), "x");
  ASSERT_FALSE(cut.ok());
  EXPECT_TRUE(cut.error().ends_with(": Invalid argument (os error 22)")) << cut.error();
  EXPECT_FALSE(fs::exists(project / "Scripts/a.rb"));
}

TEST(WriteProjectFile, FailuresWriteNothing) {
  TempFolder project;
  project.file("YAML", "not a folder");
  auto blocked = write_project_file(project.path(), "YAML/System.yaml", "x");
  ASSERT_FALSE(blocked.ok());
  // The failure comes from creating the folder YAML, a step whose errors carry no "Failed to
  // write" prefix, unlike the later replacement of the file.
  EXPECT_EQ(blocked.error(), "File exists (os error 17)");
  EXPECT_EQ(read_text(project / "YAML"), "not a folder");

  project.folder("Scripts/Folder.rb");
  auto onto_folder = write_project_file(project.path(), "Scripts/Folder.rb", "x");
  ASSERT_FALSE(onto_folder.ok());
  EXPECT_EQ(onto_folder.error(),
            "Failed to write " + (project / "Scripts/Folder.rb").string() + ": Is a directory (os error 21)");

  // Nothing reads from this pipe, so an ordinary blocking open for writing would hang the test.
  // The write has to be turned down because of what the target is.
  ASSERT_EQ(::mkfifo((project / "Other.yaml").c_str(), 0644), 0);
  auto onto_pipe = write_project_file(project.path(), "Other.yaml", "x");
  ASSERT_FALSE(onto_pipe.ok());
  EXPECT_EQ(onto_pipe.error(),
            "Failed to write " + (project / "Other.yaml").string() + ": Invalid argument (os error 22)");
  EXPECT_TRUE(fs::is_fifo(project / "Other.yaml"));

  // The path goes down into Scripts, back up to the project and then one level further, so it
  // would land in the project's parent folder. That is where the last check looks.
  auto outside = write_project_file(project.path(), "Scripts/../../escape.rb", "x");
  ASSERT_FALSE(outside.ok());
  EXPECT_EQ(outside.error(), "Refusing a path outside the project folder: Scripts/../../escape.rb");
  EXPECT_FALSE(fs::exists(project.path().parent_path() / "escape.rb"));
}

TEST(WriteProjectFile, UnwritableFolderKeepsTheOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes everywhere";
  TempFolder project;
  project.file("YAML/System.yaml", "old");
  // Read and execute allow the folder to be listed and entered, but no entry can be created or
  // renamed in it, so the write fails before the old file is touched.
  fs::permissions(project / "YAML", fs::perms::owner_read | fs::perms::owner_exec);
  auto written = write_project_file(project.path(), "YAML/System.yaml", "new");
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error(),
            "Failed to write " + (project / "YAML/System.yaml").string() + ": Permission denied (os error 13)");
  EXPECT_EQ(read_text(project / "YAML/System.yaml"), "old");
}

// A write that fails half-way (here: the file-size limit, standing in for a full disk)
// keeps the old file and leaves no temporary file.
TEST(WriteProjectFile, FailedWriteKeepsTheOldFile) {
  TempFolder project;
  project.file("YAML/System.yaml", "old");
  // The limit holds for a whole process and a lowered hard limit cannot be raised again without
  // privileges, so the write runs in a child and the test process keeps its own limits.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // Passing the file-size limit raises SIGXFSZ, which kills the process by default. With the
  // signal ignored, the write call fails with EFBIG instead, and the command can report it.
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit = {1024, 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // 65536 bytes against a limit of 1024: the start of the text fits and the rest does not.
    auto written = write_project_file(project.path(), "YAML/System.yaml", std::string(64 * 1024, 'x'));
    // A failed expectation in the child would not reach the parent's test report, so the verdict
    // travels as the exit status. Leaving with _exit also skips the destructors, so the child's
    // copy of the TempFolder cannot clean up what the parent still has to check.
    const bool right_error = !written.ok() && written.error() == "Failed to write " +
                                                                     (project / "YAML/System.yaml").string() +
                                                                     ": File too large (os error 27)";
    ::_exit(right_error ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // An exit status only means something after a normal exit, so WIFEXITED is asked first; a child
  // killed by a signal fails here too.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(read_text(project / "YAML/System.yaml"), "old");
  EXPECT_EQ(folder_names(project / "YAML"), std::vector<std::string>{"System.yaml"});
}

TEST(ReadFileBase64, FallbackOrder) {
  struct Case {
    std::vector<std::string> present;
    std::string asked;
    std::string answered;  // the file whose bytes come back
  };
  // The asked extension is replaced, not added to: "Hero.old" leads to "Hero.png" and not to
  // "Hero.old.png". A leading dot starts no extension, so ".hidden" becomes ".hidden.png". The
  // table order decides regardless of the kind of file, so a missing "Theme.ogg" is answered by
  // "Theme.png" before "Theme.mp3".
  const std::vector<Case> cases = {
      {{"Actor1.png"}, "Actor1", "Actor1.png"},
      {{"Actor1.PNG", "Actor1.jpg"}, "Actor1", "Actor1.PNG"},
      {{"Theme.png", "Theme.mp3"}, "Theme.ogg", "Theme.png"},
      {{"Hero.png", "Hero.old.png"}, "Hero.old", "Hero.png"},
      {{".hidden.png"}, ".hidden", ".hidden.png"},
      {{"Song.AAC", "Song.flac"}, "Song", "Song.flac"},
      {{"Song.AAC"}, "Song.wav", "Song.AAC"},
      {{"Exact.bmp", "Exact.png"}, "Exact.bmp", "Exact.bmp"},
  };
  for (const Case& c : cases) {
    TempFolder project;
    // Each file holds its own name, so the decoded answer tells which file was read.
    for (const std::string& name : c.present) project.file("Graphics/Pictures/" + name, name);
    auto answer = read_file_base64(project.path(), "Graphics/Pictures/" + c.asked);
    ASSERT_TRUE(answer.ok()) << c.asked << ": " << answer.error();
    EXPECT_EQ(*answer, base64_encode(c.answered)) << c.asked;
  }
}

// Game folders made on systems whose names ignore letter case: a path that does not exist
// exactly is found in another letter case, the asked name before its fall-backs.
TEST(ReadFileBase64, FindsNamesInOtherLetterCases) {
  struct Case {
    std::vector<std::string> present;
    std::string asked;
    std::string answered;
  };
  // An earlier extension in another letter case beats a later one that matches exactly: "Hero"
  // finds "hero.png" before "Hero.jpg". An exact name beats its variants, and among several
  // variants the lowest in byte order wins: for "Hero.png", "HERO.png" comes before "hero.png"
  // because "E" (0x45) sorts before "e" (0x65).
  const std::vector<Case> cases = {
      {{"Graphics/System/Iconset.png"}, "Graphics/System/IconSet.png", "Graphics/System/Iconset.png"},
      {{"graphics/characters/actor1.png"}, "Graphics/Characters/Actor1.png", "graphics/characters/actor1.png"},
      {{"Graphics/Pictures/hero.png", "Graphics/Pictures/Hero.jpg"},
       "Graphics/Pictures/Hero.png",
       "Graphics/Pictures/hero.png"},
      {{"Graphics/Pictures/hero.PNG"}, "Graphics/Pictures/Hero", "Graphics/Pictures/hero.PNG"},
      {{"Graphics/Pictures/Hero.jpg", "Graphics/Pictures/hero.png"},
       "Graphics/Pictures/Hero",
       "Graphics/Pictures/hero.png"},
      {{"a/Hero.png", "a/hero.png", "a/HERO.png"}, "a/hero.png", "a/hero.png"},
      {{"a/hero.png", "a/HERO.png"}, "a/Hero.png", "a/HERO.png"},
  };
  for (const Case& c : cases) {
    TempFolder project;
    for (const std::string& name : c.present) project.file(name, name);
    auto answer = read_file_base64(project.path(), c.asked);
    ASSERT_TRUE(answer.ok()) << c.asked << ": " << answer.error();
    EXPECT_EQ(*answer, base64_encode(c.answered)) << c.asked;
    // Text reads find the name the same way (they have no fall-back extensions).
    if (c.asked.find('.') != std::string::npos) {
      auto text = read_project_file(project.path(), c.asked);
      // On failure the error text takes the place of the content, so the message shows up in the
      // mismatch.
      EXPECT_EQ(text.ok() ? *text : text.error(), c.answered) << c.asked;
    }
  }
}

// A write never makes a second file (or folder) that differs from an existing one only in letter case.
TEST(WriteProjectFile, WritesTheFileThatDiffersOnlyInLetterCase) {
  TempFolder project;
  project.file("YAML/System.yaml", "old");
  // Both parts resolve to existing entries, "yaml" to YAML and "SYSTEM.yaml" to System.yaml. In
  // the next write only the folder exists, so Scripts is created inside YAML and not in a second
  // folder "yaml".
  ASSERT_TRUE(write_project_file(project.path(), "yaml/SYSTEM.yaml", "new").ok());
  ASSERT_TRUE(write_project_file(project.path(), "yaml/Scripts/0001_Main.rb", "p 1").ok());
  EXPECT_EQ(folder_names(project.path()), std::vector<std::string>{"YAML"});
  EXPECT_EQ(folder_names(project / "YAML"), (std::vector<std::string>{"Scripts", "System.yaml"}));
  EXPECT_EQ(read_text(project / "YAML/System.yaml"), "new");
}

TEST(ReadFileBase64, TriesTheExtensionsInTableOrder) {
  TempFolder project;
  // Each round removes the winner; the next one in the table must answer.
  for (std::string_view extension : kBase64FallbackExtensions)
    project.file("a/x." + std::string(extension), std::string(extension));
  // Once x.png is gone, x.PNG already answers for the candidate "x.png" as another letter case of
  // it. It is also next in the table, so both rules give the same order.
  for (std::string_view extension : kBase64FallbackExtensions) {
    auto answer = read_file_base64(project.path(), "a/x");
    ASSERT_TRUE(answer.ok());
    EXPECT_EQ(*answer, base64_encode(extension));
    fs::remove(project / ("a/x." + std::string(extension)));
  }
}

TEST(ReadFileBase64, EmptyMissingAndUnreadable) {
  TempFolder project;
  project.file("empty.png");
  project.folder("Folder.png");
  // Sparse: refused from its size alone, before anything is read, as a text read is.
  fs::resize_file(project.file("Graphics/Huge.png"), kMaxTextRead + 1);
  // An empty file is a successful read with an empty answer, not a missing file.
  EXPECT_EQ(*read_file_base64(project.path(), "empty.png"), "");
  const std::string root = project.path().string();
  // System errors come without a prefix here, but the size refusal has one and names the file that
  // was found: asking for "Graphics/Huge" reports Huge.png.
  const std::pair<const char*, std::string> failures[] = {
      {"Graphics/None.png", "File does not exist: " + root + "/Graphics/None.png"},
      {"Folder.png", "Is a directory (os error 21)"},
      {"empty.png/", "Not a directory (os error 20)"},
      {"Graphics/Huge.png",
       "Failed to read " + root + "/Graphics/Huge.png: the file is larger than 256 MiB, the most a text read takes"},
      {"Graphics/Huge",
       "Failed to read " + root + "/Graphics/Huge.png: the file is larger than 256 MiB, the most a text read takes"},
  };
  for (const auto& [relative, text] : failures) {
    auto read = read_file_base64(project.path(), relative);
    // The word "read" stands for an unexpected success and matches none of the expected texts.
    EXPECT_EQ(read.ok() ? "read" : read.error(), text) << relative;
  }
}

TEST(OpenProjectFolder, OpensRevealsOrFails) {
  TempFolder root;
  const fs::path project = root.folder("Game");
  root.link("GameLink", project);

  FakeDesktop opens;
  ASSERT_TRUE(open_project_folder(root / "GameLink", opens).ok());
  // The desktop gets the resolved folder, not the link that was passed in.
  EXPECT_EQ(opens.opened, std::vector<fs::path>{project});
  EXPECT_TRUE(opens.revealed.empty());

  FakeDesktop reveals;
  // When opening fails, the same folder is revealed instead, and that still counts as success.
  reveals.open_fails = true;
  ASSERT_TRUE(open_project_folder(project, reveals).ok());
  EXPECT_EQ(reveals.revealed, std::vector<fs::path>{project});

  FakeDesktop neither;
  // With both ways failing, the message carries the error of the reveal, which was tried last.
  neither.open_fails = neither.reveal_fails = true;
  auto failed = open_project_folder(project, neither);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "Failed to open directory: no file manager");

  FakeDesktop untouched;
  // An empty path names nothing that exists, so the command stops before it calls the desktop, and
  // the message ends after its colon.
  auto missing = open_project_folder(fs::path(), untouched);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "Directory does not exist: ");
  EXPECT_TRUE(untouched.opened.empty());
}

}  // namespace
}  // namespace velk::commands
