/*
 * Runs real conversions in temporary projects and checks the answer together with what happens to
 * the sync record `.velk-sync.json`. The cases follow the order of work: the path is resolved, the
 * action is matched, the conversion runs, and a success is stamped.
 */
#include "lib/commands/conversion_command.h"

#include <gtest/gtest.h>

#include "lib/commands/sync_record.h"
#include "lib/commands/test_support.h"

namespace velk::commands {
namespace {

namespace fs = std::filesystem;
using testing::read_text;
using testing::TempFolder;

// A wrong action on a missing folder tells the order: "Unpack" with `missing` reports the path,
// while the same action on an existing folder reports the action.
TEST(RunRvpacker, ChecksThePathBeforeTheAction) {
  TempFolder root;
  const fs::path missing = root / "missing";
  const std::string invalid = "Invalid project path: " + missing.string() + ": No such file or directory (os error 2)";
  struct Case {
    std::string action;
    fs::path project;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"Unpack", root.path(), "Unknown action: Unpack"},
      {"", root.path(), "Unknown action: "},
      {"pack ", root.path(), "Unknown action: pack "},
      {"Unpack", missing, invalid},
      {"unpack", missing, invalid},
      {"pack", missing, invalid},
  };
  for (const Case& c : cases) {
    auto result = run_rvpacker(c.action, c.project, std::nullopt);
    ASSERT_FALSE(result.ok()) << c.action;
    EXPECT_EQ(result.error(), c.error);
  }
}

TEST(RunRvpacker, AFailedConversionLeavesTheRecordAlone) {
  TempFolder project;
  // Nothing to convert: whatever the conversion answers, an error must not stamp.
  const std::string record = format_sync_metadata({100, 200});
  project.file(".velk-sync.json", record);
  project.file("YAML/Broken.yaml", "a: [unclosed\n");
  for (const std::string action : {"unpack", "pack"}) {
    // The database name narrows the pack to the broken file; an unpack ignores it.
    auto result = run_rvpacker(action, project.path(), std::string("Broken"));
    if (!result.ok()) {
      EXPECT_EQ(read_text(project / ".velk-sync.json"), record) << action;
    }
  }
}

// The conversion's own answer stands when its stamp cannot be written; the failure is logged.
TEST(RunRvpacker, AStampThatFailsLeavesTheAnswerStanding) {
  TempFolder project;
  project.file("Game.rvproj2");
  project.file("YAML/Actors.yaml", "---\n- \n- Ralph\n");
  // A folder sits where the record file belongs, so opening it for writing fails with error 21
  // while the conversion itself can succeed.
  project.folder(".velk-sync.json");
  ::testing::internal::CaptureStderr();
  // Standard error is captured around this call alone, so the log can be compared as a whole.
  auto result = run_rvpacker("pack", project.path(), std::nullopt);
  const std::string logged = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(result.ok() ? result.value() : result.error(), "Successfully packed 1 files to Data/ (*.rvdata2)");
  testing::expect_ruby_loads(project / "Data", "the pack whose stamp failed");
  EXPECT_EQ(logged,
            "velk: Failed to write " + (project / ".velk-sync.json").string() + ": Is a directory (os error 21)\n");
}

TEST(RunRvpacker, StampsAfterSuccessInTheLinkedFolder) {
  TempFolder root;
  const fs::path project = root.folder("Game");
  // An empty Data folder is enough for a success with 0 files, and that still stamps.
  fs::create_directories(project / "Data");
  root.link("Link", project);
  // The path is made canonical first, so the YAML folder and the record land in `Game` itself.
  auto result = run_rvpacker("unpack", root / "Link", std::nullopt);
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result.value(), "Successfully unpacked 0 data files to YAML & Scripts");
  EXPECT_TRUE(fs::exists(project / "YAML"));
  EXPECT_TRUE(fs::exists(project / ".velk-sync.json"));
  EXPECT_FALSE(fs::is_symlink(project / ".velk-sync.json"));
}

}  // namespace
}  // namespace velk::commands
