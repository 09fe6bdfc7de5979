/*
 * Calls commands by name with JSON or raw-byte payloads and compares the exact answer or error
 * text that comes back. Each call goes through a small helper that supplies a fake desktop and,
 * unless a test gives one, a default host environment. The tests start with argument reading and
 * name matching, then go on to the JSON shape of answers and to files written and read in
 * temporary project folders. One test moves the process's working folder and has to put it back,
 * since that state is shared with whatever runs after it.
 */
#include "lib/commands/command_handler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "base/json_arguments.h"
#include "lib/commands/test_support.h"

namespace velk::commands {
namespace {

using nlohmann::json;
using testing::FakeDesktop;
using testing::TempFolder;

// A fresh desktop is made per call, so nothing a command did to it carries over to the next call.
// The default `{}` host is used in place of the one the process really runs in.
Result<CommandAnswer> call(std::string_view name, const CommandPayload& payload, const HostEnvironment& host = {}) {
  FakeDesktop desktop;
  return handle_command(name, payload, desktop, host);
}

// A success becomes a fixed text, so comparing it with an expected error fails readably and
// `error()` is not read from a result that has none.
std::string error_of(const Result<CommandAnswer>& result) { return result.ok() ? "<success>" : result.error(); }

// Arguments are read before the command acts on them, so these paths need not exist. The row with
// `/nowhere-velk` and database 7 shows the order: it reports the database's type, not the invalid
// project path that the conversion would answer.
TEST(CommandHandler, ArgumentFailureTexts) {
  // Bytes fill the other alternative of the payload variant. They get a text of their own,
  // different from the one for a missing key.
  const std::vector<uint8_t> bytes = {1, 2, 3};
  struct Case {
    std::string command;
    CommandPayload payload;
    std::string expected;
  };
  // The first argument that fails is the one named: `read_file_base64` with an empty object lacks
  // both keys but reports `projectPath`. A JSON array as the whole payload counts as an object
  // without the key, not as a wrong type.
  const std::vector<Case> cases = {
      {"read_project_file", json{{"projectPath", "/p"}},
       "invalid args `relativePath` for command `read_project_file`: command read_project_file missing "
       "required key relativePath"},
      {"list_script_files", json{{"projectPath", 5}},
       "invalid args `projectPath` for command `list_script_files`: invalid type: integer `5`, expected a string"},
      {"read_file_base64", json::object(),
       "invalid args `projectPath` for command `read_file_base64`: command read_file_base64 missing required key "
       "projectPath"},
      {"list_yaml_files", json{{"projectPath", nullptr}},
       "invalid args `projectPath` for command `list_yaml_files`: invalid type: null, expected a string"},
      {"list_yaml_files", json{{"projectPath", true}},
       "invalid args `projectPath` for command `list_yaml_files`: invalid type: boolean `true`, expected a string"},
      {"list_yaml_files", json{{"projectPath", json::array()}},
       "invalid args `projectPath` for command `list_yaml_files`: invalid type: sequence, expected a string"},
      {"list_yaml_files", json{{"projectPath", json::object()}},
       "invalid args `projectPath` for command `list_yaml_files`: invalid type: map, expected a string"},
      {"list_yaml_files", json{{"projectPath", -3}},
       "invalid args `projectPath` for command `list_yaml_files`: invalid type: integer `-3`, expected a string"},
      {"list_yaml_files", json{{"projectPath", 1.5}},
       "invalid args `projectPath` for command `list_yaml_files`: invalid type: floating point `1.5`, expected a "
       "string"},
      {"write_project_file", json{{"projectPath", "/p"}, {"relativePath", "a"}},
       "invalid args `content` for command `write_project_file`: command write_project_file missing required key "
       "content"},
      {"run_rvpacker", json{{"action", "pack"}, {"projectPath", "/nowhere-velk"}, {"database", 7}},
       "invalid args `database` for command `run_rvpacker`: invalid type: integer `7`, expected a string"},
      {"run_rvpacker", json{{"projectPath", "/p"}},
       "invalid args `action` for command `run_rvpacker`: command run_rvpacker missing required key action"},
      {"list_project_files", json{{"projectPath", "/p"}, {"subDir", 3}},
       "invalid args `subDir` for command `list_project_files`: invalid type: integer `3`, expected a string"},
      {"check_project_sync", bytes,
       "invalid args `projectPath` for command `check_project_sync`: command check_project_sync expected a value "
       "for key projectPath but the IPC call used a bytes payload"},
      {"run_playtest", json::array(),
       "invalid args `projectPath` for command `run_playtest`: command run_playtest missing required key "
       "projectPath"},
      {"run_playtest", json{{"projectPath", "/p"}, {"approvedRunnerPath", 1}},
       "invalid args `approvedRunnerPath` for command `run_playtest`: invalid type: integer `1`, expected a string"},
  };
  for (const Case& c : cases) {
    // Several rows share a command name, so it takes the expected text in the failure output to
    // tell which row broke.
    EXPECT_EQ(error_of(call(c.command, c.payload)), c.expected) << c.command;
  }
}

TEST(CommandHandler, DescribesJsonValuesAsTheFailureTextNamesThem) {
  // Whole floating point values keep their `.0`, which sets 1000.0 apart from an integer, and
  // 0.0001 is written out without an exponent. Arrays and objects are named by kind alone, without
  // their contents.
  const std::vector<std::pair<json, std::string>> cases = {
      {json(nullptr), "null"},
      {json(false), "boolean `false`"},
      {json(5), "integer `5`"},
      {json(-5), "integer `-5`"},
      {json(1000.0), "floating point `1000.0`"},
      {json(0.0001), "floating point `0.0001`"},
      {json(-2.5), "floating point `-2.5`"},
      {json("x"), "string \"x\""},
      {json::array({1}), "sequence"},
      {json::object(), "map"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(describe_json_value(value), text) << value.dump();
}

TEST(CommandHandler, NamesAreMatchedExactly) {
  // A capital letter or a trailing space is enough to miss. The empty name is no special case: its
  // text is "Command  not found", with two spaces in a row.
  for (const std::string name : {"List_script_files", "list_script_files ", "plugin:dialog|open", ""}) {
    EXPECT_EQ(error_of(call(name, json::object())), "Command " + name + " not found");
  }
}

TEST(CommandHandler, DefaultProjectPathIsAlwaysNull) {
  // A number for `projectPath` and a bytes payload both make other commands fail, so a null answer
  // here shows that this command reads no arguments. The explicit CommandPayload wrappers give the
  // braced list a single element type.
  for (const CommandPayload& payload : {CommandPayload(json::object()), CommandPayload(json{{"projectPath", 5}}),
                                        CommandPayload(std::vector<uint8_t>{1})}) {
    auto answer = call("get_default_project_path", payload);
    // The stop comes before the dereference below, because a failed result holds no answer to look
    // at.
    ASSERT_TRUE(answer.ok());
    EXPECT_TRUE(answer->is_null());
  }
}

TEST(CommandHandler, ExtraKeysAreIgnored) {
  TempFolder project;
  project.file("YAML/System.yaml");
  // A `relativePath` of 5 would be a type error in a command that reads that key. The listed name
  // is relative to the YAML folder, hence `System.yaml` without its parent.
  auto answer = call("list_yaml_files", json{{"projectPath", project.path().string()}, {"relativePath", 5}});
  ASSERT_TRUE(answer.ok()) << answer.error();
  EXPECT_EQ(answer->dump(), R"(["System.yaml"])");
}

TEST(CommandHandler, OptionalDatabaseMayBeMissingOrNull) {
  TempFolder project;
  // Absent, null and text are the three accepted forms of the optional key. The capitalised "Pack"
  // matches neither action, so the command stops there and converts nothing. The project folder
  // has to exist, because the path is checked before the action.
  for (const json& payload :
       {json{{"action", "Pack"}, {"projectPath", project.path().string()}},
        json{{"action", "Pack"}, {"projectPath", project.path().string()}, {"database", nullptr}},
        json{{"action", "Pack"}, {"projectPath", project.path().string()}, {"database", "Items"}}}) {
    // The arguments were read: the command itself answers.
    EXPECT_EQ(error_of(call("run_rvpacker", payload)), "Unknown action: Pack");
  }
}

// The comparisons are made on dumped text, since that is where field order shows. Comparing parsed
// `json` objects would pass with the fields in another order.
TEST(CommandHandler, RecordsKeepTheirFieldOrder) {
  TempFolder project;
  project.file("Scripts/0001_Main.rb", "p 1\n");
  const json args{{"projectPath", project.path().string()}};

  auto scripts = call("list_script_files", args);
  ASSERT_TRUE(scripts.ok());
  EXPECT_EQ(scripts->dump(), R"([{"filename":"0001_Main.rb","is_empty":false}])");

  // Fields with nothing to report are present as null, not left out, so the record has the same
  // shape for a project without YAML or data.
  auto sync = call("check_project_sync", args);
  ASSERT_TRUE(sync.ok());
  EXPECT_EQ(sync->dump(), R"({"has_yaml":false,"has_data":false,"rvdata_newer":false,"newest_data_file":null,)"
                          R"("newest_data_time":null,"newest_yaml_time":null,"engine_type":"vx"})");

  auto playtest = call("check_playtest_status", args);
  ASSERT_TRUE(playtest.ok());
  EXPECT_EQ(playtest->dump(), R"({"available":false,"runner_name":null,"runner_type":null,"runner_path":null,)"
                              R"("runner_from_project":false})");
}

// The steps build on one another: the write makes the file that the two reads and the listing then
// find, so their order matters.
TEST(CommandHandler, CommandsAnswerThroughTheTable) {
  TempFolder project;
  const std::string root = project.path().string();
  // Nothing has made the YAML folder yet, so the write must create the parent folder too. A
  // command with nothing to report answers null.
  auto written =
      call("write_project_file", json{{"projectPath", root}, {"relativePath", "YAML/A.yaml"}, {"content", "a: 1\n"}});
  ASSERT_TRUE(written.ok()) << written.error();
  EXPECT_TRUE(written->is_null());

  auto read = call("read_project_file", json{{"projectPath", root}, {"relativePath", "YAML/A.yaml"}});
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(*read, "a: 1\n");

  // The five bytes of "a: 1\n" encode as `YTog` for the first three and `MQo=` for the last two,
  // with one padding sign.
  auto base64 = call("read_file_base64", json{{"projectPath", root}, {"relativePath", "YAML/A.yaml"}});
  ASSERT_TRUE(base64.ok());
  EXPECT_EQ(*base64, "YTogMQo=");

  // Names come back relative to `subDir`, so the answer is `A.yaml` and not `YAML/A.yaml`.
  auto files = call("list_project_files", json{{"projectPath", root}, {"subDir", "YAML"}});
  ASSERT_TRUE(files.ok());
  EXPECT_EQ(files->dump(), R"(["A.yaml"])");

  auto config = call("check_mkxp_config_exists", json{{"projectPath", root}});
  ASSERT_TRUE(config.ok());
  EXPECT_EQ(*config, false);

  // The null answer says nothing about the effect, so the record file is looked for on disk
  // afterwards.
  auto dismissed = call("dismiss_project_sync", json{{"projectPath", root}});
  ASSERT_TRUE(dismissed.ok());
  EXPECT_TRUE(dismissed->is_null());
  EXPECT_TRUE(std::filesystem::exists(project / ".velk-sync.json"));

  auto playtest = call("run_playtest", json{{"projectPath", root}});
  EXPECT_EQ(error_of(playtest),
            "Could not find a compatible playtest engine. On macOS and Linux, mkxp-z is required to playtest.");
}

// An empty project path names no folder at all, not the working folder: every command
// answers as for a project folder that does not exist, and nothing there is read or written.
TEST(CommandHandler, AnEmptyProjectPathIsAFolderThatDoesNotExist) {
  // The working folder is stocked with what the commands look for. If an empty path were taken as
  // this folder, they would find these files and answer differently.
  TempFolder working;
  working.file("YAML/System.yaml", "words: x\n");
  working.file("Scripts/0001_Main.rb", "p 1\n");
  working.file("Data/System.rxdata", "\x04\x08\x30");
  working.file("mkxp.json", "{}");
  // The working folder belongs to the whole process. The checks up to the restore are EXPECT and
  // not ASSERT, because an early return would leave later tests in a folder that is about to be
  // deleted.
  const auto before = std::filesystem::current_path();
  std::filesystem::current_path(working.path());
  // One line per entry, with the text added for regular files, so a new, removed or rewritten file
  // changes the result. Sorting is needed because directory iteration has no fixed order.
  const auto listing = [&] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(working.path())) {
      names.push_back(entry.path().string() + (entry.is_regular_file() ? " " + testing::read_text(entry.path()) : ""));
    }
    std::sort(names.begin(), names.end());
    return names;
  };
  const auto seen = listing();
  const std::string missing = "No such file or directory (os error 2)";
  // Joining an empty path with `Scripts` gives plain `Scripts`, without a leading slash, and an
  // empty path inside a message leaves `: : `. Listing a missing subfolder is no error: it answers
  // an empty array.
  const std::pair<const char*, json> cases[] = {
      {"list_script_files", "Scripts directory not found at Scripts"},
      {"list_project_files", json::array()},
      {"list_yaml_files", "YAML directory not found at YAML"},
      {"read_project_file", "File does not exist: YAML/System.yaml"},
      {"write_project_file", missing},
      {"read_file_base64", "File does not exist: YAML/System.yaml"},
      {"open_project_folder", "Directory does not exist: "},
      {"run_rvpacker", "Invalid project path: : " + missing},
      {"check_project_sync", json::parse(R"({"has_yaml":false,"has_data":false,"rvdata_newer":false,)"
                                         R"("newest_data_file":null,"newest_data_time":null,)"
                                         R"("newest_yaml_time":null,"engine_type":"unknown"})")},
      {"dismiss_project_sync", nullptr},
      {"check_playtest_status",
       json::parse(
           R"({"available":false,"runner_name":null,"runner_type":null,"runner_path":null,"runner_from_project":false})")},
      {"check_mkxp_config_exists", false},
      {"run_playtest", "Invalid project path: : " + missing},
  };
  // Two spaces must give the same results as the empty text, so blank paths count as empty.
  for (const char* blank : {"", "  "}) {
    for (const auto& [command, expected] : cases) {
      // One argument object serves the whole table, because a command ignores the keys it does not
      // read.
      const json args{{"projectPath", blank},
                      {"subDir", "YAML"},
                      {"relativePath", "YAML/System.yaml"},
                      {"content", "x"},
                      {"action", "unpack"}};
      // The host names the stocked folder as its working folder as well, so resolving against
      // either one would be noticed. Answers are converted to plain `json` below, so field order
      // does not count here.
      auto answer = call(command, args, testing::environment({}, working.path()));
      // Errors come back as their text, answers as their JSON value.
      EXPECT_EQ(answer.ok() ? json(*answer) : json(answer.error()), expected) << command << " '" << blank << "'";
    }
  }
  // Restored before `working` is destroyed at the end of the test. The listing below uses the
  // absolute path and does not depend on it.
  std::filesystem::current_path(before);
  EXPECT_EQ(listing(), seen);
}

TEST(CommandHandler, ErrorTextsAreValidUtf8) {
  // The byte 0xFF can't occur in UTF-8 and comes back as U+FFFD, the bytes EF BF BD. It matters
  // because dumping a JSON string with invalid UTF-8 throws by default.
  auto answer = call("read_project_file", json{{"projectPath", "/velk-missing-\xff"}, {"relativePath", "a"}});
  EXPECT_EQ(error_of(answer), "File does not exist: /velk-missing-\xEF\xBF\xBD/a");
}

}  // namespace
}  // namespace velk::commands
