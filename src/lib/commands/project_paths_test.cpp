/*
 * Checks the search order of resolve_project_path on a real folder tree, and what comes back when
 * nothing is found.
 */
#include "lib/commands/project_paths.h"

#include <gtest/gtest.h>

#include "lib/commands/test_support.h"

namespace velk::commands {
namespace {

namespace fs = std::filesystem;
using testing::environment;
using testing::TempFolder;

// The root as working folder matters: joined with an empty path it exists, so only the early
// return gives the empty answer. The last two texts are non-ASCII blanks in UTF-8.
TEST(ResolveProjectPath, BlankTextGivesTheEmptyPath) {
  const HostEnvironment host = environment({}, fs::path("/"), fs::path("/bin/true"));
  for (const std::string text : {"", "   ", "\t\n", "\xE3\x80\x80\xE3\x80\x80", "\xC2\xA0"}) {
    EXPECT_EQ(resolve_project_path(text, host), fs::path()) << text;
  }
}

TEST(ResolveProjectPath, FindsCandidatesInOrder) {
  TempFolder root;
  // root/work/cwd is the working folder; root/App.app/Contents/MacOS/velk the executable.
  const fs::path cwd = root.folder("work/cwd");
  const fs::path exe = root.file("App.app/Contents/MacOS/velk");
  const HostEnvironment host = environment({}, cwd, exe);
  root.folder("work/cwd/InCwd");
  root.folder("work/InParent");
  // Also made beside the executable below, so the expected result shows that the working folder
  // goes first.
  root.folder("work/cwd/Both");
  root.folder("App.app/Contents/MacOS/Both");
  root.folder("App.app/Contents/InContents");
  root.folder("App.app/InBundle");
  // Reached only by climbing from MacOS through Contents and App.app to the folder that holds the
  // bundle.
  root.folder("BesideBundle");
  const fs::path existing_file = root.file("plain.txt");

  struct Case {
    std::string text;
    fs::path expected;
  };
  const std::vector<Case> cases = {
      {existing_file.string(), existing_file},
      {"/velk-does-not-exist/x", "/velk-does-not-exist/x"},
      {"InCwd", cwd / "InCwd"},
      {"InParent", cwd.parent_path() / "InParent"},
      {"Both", cwd / "Both"},
      {"InContents", root / "App.app/Contents/InContents"},
      {"InBundle", root / "App.app/InBundle"},
      {"BesideBundle", root / "BesideBundle"},
      {"Nowhere", "Nowhere"},
      // A leading blank makes the text relative; it is kept.
      {" " + existing_file.string(), " " + existing_file.string()},
  };
  for (const Case& c : cases) EXPECT_EQ(resolve_project_path(c.text, host), c.expected) << c.text;
}

// Both searches are skipped, so the text comes back as it was given.
TEST(ResolveProjectPath, WorksWithoutWorkingFolderOrExecutable) {
  EXPECT_EQ(resolve_project_path("Game", environment()), fs::path("Game"));
}

}  // namespace
}  // namespace velk::commands
