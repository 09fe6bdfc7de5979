/*
 * These tests cover the sync record from its text form to the command that writes it. Parsing and
 * formatting are checked on strings, while stamping, sweeping and reading failures use a temporary
 * project folder. The last test goes through the command handler and provokes failed writes, one
 * of them in a child process whose file size is limited.
 */
#include "lib/commands/sync_record.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>

#include "lib/commands/command_handler.h"
#include "lib/commands/test_support.h"

namespace velk::commands {
namespace {

namespace fs = std::filesystem;
using testing::FakeDesktop;
using testing::read_text;
using testing::TempFolder;

// A short name for an absent stamp, so that the tables below stay readable.
constexpr std::optional<uint64_t> none = std::nullopt;

TEST(SyncRecord, ParsesTheAcceptedShapes) {
  struct Case {
    std::string text;
    std::optional<SyncMetadata> expected;
  };
  // The accepted texts come first. They show that key order, unknown keys and repeated unknown
  // keys do not matter, and that a stamp may be as large as 2^64-1. In the refused group, one more
  // than that is already too much.
  const std::vector<Case> cases = {
      {"{\n  \"last_packed_at\": 1,\n  \"last_unpacked_at\": 2\n}", SyncMetadata{1, 2}},
      {R"({"last_unpacked_at": 2, "last_packed_at": null})", SyncMetadata{none, 2}},
      {R"({"last_packed_at": 7})", SyncMetadata{7, none}},
      {"{}", SyncMetadata{}},
      {" \t\r\n[100, 200]\n ", SyncMetadata{100, 200}},
      {"[null, null]", SyncMetadata{}},
      {R"({"note": "hi", "last_packed_at": 3, "other": [1, {"x": 1}]})", SyncMetadata{3, none}},
      {R"({"note": {"last_packed_at": 1, "last_packed_at": 2}})", SyncMetadata{}},
      {R"({"note": 1, "note": 2, "last_unpacked_at": 18446744073709551615})", SyncMetadata{none, UINT64_MAX}},
      // Anything else makes the record absent.
      {R"({"last_packed_at": 1, "last_packed_at": 2})", std::nullopt},
      {R"({"last_unpacked_at": null, "last_unpacked_at": null})", std::nullopt},
      {R"({"last_packed_at": -5})", std::nullopt},
      {R"({"last_packed_at": 1.5})", std::nullopt},
      {R"({"last_packed_at": 1e3})", std::nullopt},
      {R"({"last_packed_at": 18446744073709551616})", std::nullopt},
      {R"({"last_packed_at": "5"})", std::nullopt},
      {R"({"last_packed_at": true})", std::nullopt},
      {R"({"last_packed_at": [1]})", std::nullopt},
      {"[1]", std::nullopt},
      {"[1, 2, 3]", std::nullopt},
      {"[1, -2]", std::nullopt},
      {"\"text\"", std::nullopt},
      {"5", std::nullopt},
      {"null", std::nullopt},
      {"", std::nullopt},
      {"  \n ", std::nullopt},
      {"{} x", std::nullopt},
      {"{} {}", std::nullopt},
      {R"({"last_packed_at": 1,})", std::nullopt},
      {"{\"last_packed_at\": 1} // note", std::nullopt},
      {"{\"note\": \"\xff\"}", std::nullopt},
      // Nested at most 64 deep (brackets inside strings do not count), or the record is absent.
      {R"({"last_packed_at": 4, "note": )" + std::string(63, '[') + std::string(63, ']') + "}", SyncMetadata{4, none}},
      {R"({"last_packed_at": 4, "note": ")" + std::string(100, '[') + "\"}", SyncMetadata{4, none}},
      {R"({"last_packed_at": 4, "note": )" + std::string(64, '[') + std::string(64, ']') + "}", std::nullopt},
      {std::string(20 << 20, '['), std::nullopt},
  };
  // The label is cut to 80 bytes because one of the texts is 20 MiB long.
  for (const Case& c : cases) EXPECT_EQ(parse_sync_metadata(c.text), c.expected) << c.text.substr(0, 80);
}

TEST(SyncRecord, FormatIsFourLinesWithoutFinalLineEnd) {
  EXPECT_EQ(format_sync_metadata(SyncMetadata{1500, none}),
            "{\n  \"last_packed_at\": 1500,\n  \"last_unpacked_at\": null\n}");
}

TEST(SyncRecord, StampsKeepTheOtherStamp) {
  struct Case {
    std::optional<std::string> old_text;  // none: no record
    std::string action;
    // Only the field for the stamp that the action leaves alone is compared. In the third case the
    // old unpacked time 1000 is overwritten, so kept_unpacked is none and is not looked at.
    std::optional<uint64_t> kept_packed;  // expected value of the stamp not written
    std::optional<uint64_t> kept_unpacked;
  };
  // The last two cases start from a record spoiled by a repeated key. Nothing of it survives, not
  // even the readable last_unpacked_at of 5.
  const std::vector<Case> cases = {
      {std::nullopt, "unpack", none, none},
      {format_sync_metadata({none, 1000}), "pack", none, 1000},
      {format_sync_metadata({1500, 1000}), "unpack", 1500, none},
      {"[100, 200]", "pack", none, 200},
      {R"({"note": "x", "last_packed_at": 9})", "unpack", 9, none},
      {R"({"last_packed_at": 1, "last_packed_at": 2, "last_unpacked_at": 5})", "pack", none, none},
      {R"({"last_packed_at": 1, "last_packed_at": 2})", "unpack", none, none},
  };
  for (const Case& c : cases) {
    TempFolder project;
    if (c.old_text) project.file(".velk-sync.json", *c.old_text);
    // The stamp is the clock at some moment during the call, so it is held between a reading
    // before and one after instead of being compared with a fixed value.
    const uint64_t before = current_unix_seconds();
    ASSERT_TRUE(write_sync_metadata(project.path(), c.action).ok());
    const uint64_t after = current_unix_seconds();

    const std::string text = read_text(project / ".velk-sync.json");
    auto record = parse_sync_metadata(text);
    ASSERT_TRUE(record.has_value()) << text;
    const auto& stamped = c.action == "pack" ? record->last_packed_at : record->last_unpacked_at;
    ASSERT_TRUE(stamped.has_value());
    EXPECT_GE(*stamped, before);
    EXPECT_LE(*stamped, after);
    if (c.action == "pack") {
      EXPECT_EQ(record->last_unpacked_at, c.kept_unpacked);
    } else {
      EXPECT_EQ(record->last_packed_at, c.kept_packed);
    }
    // The file holds exactly the formatted record, which also shows that the short array shape is
    // rewritten as an object and that the "note" key is dropped.
    EXPECT_EQ(text, format_sync_metadata(*record));
  }
}

TEST(SyncRecord, ReadingFailuresAreAbsent) {
  TempFolder project;
  EXPECT_FALSE(read_sync_metadata(project.path()).has_value());
  // A folder in the record's place cannot be read as a file and counts as no record.
  project.folder(".velk-sync.json");
  EXPECT_FALSE(read_sync_metadata(project.path()).has_value());
  EXPECT_FALSE(read_sync_metadata(project / "missing").has_value());
  fs::remove(project / ".velk-sync.json");
  // A record is small: a file past 1 MiB is not read at all.
  const std::string record = format_sync_metadata({1, 2});
  // Padded with blanks to exactly 1048576 bytes. Blanks after the object are valid JSON, so the
  // size alone decides between this file and the next, which is one byte longer.
  project.file(".velk-sync.json", record + std::string((1 << 20) - record.size(), ' '));
  EXPECT_EQ(read_sync_metadata(project.path()), (SyncMetadata{1, 2}));
  project.file(".velk-sync.json", record + std::string((1 << 20) - record.size() + 1, ' '));
  EXPECT_FALSE(read_sync_metadata(project.path()).has_value());
}

// A write killed before its rename leaves its temporary file in the project folder; the
// next stamp sweeps it, as the other folders' leftovers are swept. Other files stay.
TEST(SyncRecord, StampingSweepsTheLeftoverOfAKilledWrite) {
  TempFolder project;
  project.file("..velk-sync.json.velk-123.tmp", "{");
  project.set_mtime("..velk-sync.json.velk-123.tmp", 1000);
  // Just as old and named almost alike, but with "notes" where the leftover has digits. This shows
  // that the sweep goes by the exact form of the name and not only by its start and ending.
  project.file("..velk-sync.json.velk-notes.tmp", "the user's");
  project.set_mtime("..velk-sync.json.velk-notes.tmp", 1000);
  ASSERT_TRUE(write_sync_metadata(project.path(), "pack").ok());
  EXPECT_FALSE(fs::exists(project / "..velk-sync.json.velk-123.tmp"));
  EXPECT_TRUE(fs::exists(project / "..velk-sync.json.velk-notes.tmp"));
  // The sweep comes before the write within the same call, and the new record must be there
  // afterwards.
  EXPECT_TRUE(read_sync_metadata(project.path()).has_value());
}

TEST(SyncRecord, WritingIntoAMissingFolderCreatesNothing) {
  TempFolder root;
  // A missing folder is a success, so the caller sees no error, and the folder is not created on
  // the way.
  EXPECT_TRUE(write_sync_metadata(root / "missing", "unpack").ok());
  EXPECT_FALSE(fs::exists(root / "missing"));
}

// Dismissing answers the failure when the record could not be written; a folder that does
// not exist gets no record and no error.
TEST(SyncRecord, DismissingAnswersAFailedWrite) {
  TempFolder root;
  const fs::path project = root.folder("Game");
  FakeDesktop desktop;
  // Turns both outcomes into one string: the dumped answer, which is "null" on success, or the
  // error message.
  const auto dismiss = [&](const fs::path& folder) {
    auto answer = handle_command("dismiss_project_sync", CommandPayload{nlohmann::json{{"projectPath", folder}}},
                                 desktop, testing::environment());
    return answer.ok() ? answer->dump() : answer.error();
  };
  EXPECT_EQ(dismiss(root / "missing"), "null");
  EXPECT_FALSE(fs::exists(root / "missing"));

  // A folder with the record's name makes the write fail without any special rights or limits. It
  // is removed again so that the later steps can write.
  root.folder("Game/.velk-sync.json");
  EXPECT_EQ(dismiss(project),
            "Failed to write " + (project / ".velk-sync.json").string() + ": Is a directory (os error 21)");
  fs::remove(project / ".velk-sync.json");

  // A full disk, as the file-size limit stands in for it.
  const pid_t child = ::fork();
  // The limit is set in a child process because it holds for the whole process and would disturb
  // the tests that follow.
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // Eight bytes are fewer than any formatted record has. With SIGXFSZ ignored, the write that
    // crosses the limit fails with an error the code can report, where the signal would otherwise
    // end the process.
    const struct rlimit limit = {8, 8};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // The child cannot add to the parent's test results, so it folds its checks into the exit
    // code: 0 only when the message is right and no record was left behind.
    const bool right = dismiss(project) ==
                       "Failed to write " + (project / ".velk-sync.json").string() + ": File too large (os error 27)";
    ::_exit(right && !fs::exists(project / ".velk-sync.json") ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // A child ended by a signal fails here too, since it did not exit normally.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  // Without the limit the same folder takes the record, so the failures above left nothing that
  // blocks a later write.
  EXPECT_EQ(dismiss(project), "null");
  EXPECT_TRUE(read_sync_metadata(project).has_value());
}

}  // namespace
}  // namespace velk::commands
