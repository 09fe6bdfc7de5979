/*
 * Runs read_project_values on temporary projects, first directly and then through handle_command
 * as the page calls it. The direct tests parse the answer and compare it entry by entry, by
 * position, since entries carry no path of their own. They cover values with and without tags,
 * read and parse failures beside good files, and the spread over the cores; the last test compares
 * the exact text and the argument errors.
 */
#include "lib/commands/yaml_values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "lib/commands/command_handler.h"
#include "lib/commands/file_commands.h"
#include "lib/commands/test_support.h"

namespace velk::commands {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::FakeDesktop;
using testing::TempFolder;

// Leaves the tags argument at its default, so values come with their tags. The newline check
// follows from one entry a line: three entries give one newline after "[", two after the commas
// and one before "]", which is 4, while an empty answer is "[]" with none. A raw newline inside an
// entry would break the count.
json values_of(const TempFolder& project, const std::vector<std::string>& relatives,
               const std::vector<std::string>& leave_out = {}) {
  auto answer = read_project_values(project.path(), relatives, leave_out);
  EXPECT_TRUE(answer.ok());
  if (!answer.ok()) return json();
  const json values = json::parse(*answer);
  // The page takes the entries apart by lines.
  EXPECT_EQ(std::count(answer->begin(), answer->end(), '\n'), values.empty() ? 0 : values.size() + 1) << *answer;
  return values;
}

// One call mixes good files with failing ones, so a failure must stay in its own entry and leave
// the order and the other values alone.
TEST(ReadProjectValues, AnswersEachFileInOrderWithTheErrorsOfAReadAndOfAParse) {
  TempFolder project;
  TempFolder outside;
  project.file("YAML/Map001.yaml", "--- !ruby/object:RPG::Map\ndata: !ruby/object:Table\n  x: 1\nevents: {}\n");
  project.file("YAML/System.yaml", "switches:\n- \n- Door\n");
  project.file("YAML/Aliased.yaml", "a: &a [1]\nb: *a\n");
  project.file("YAML/Broken.yaml", "events: [unclosed\n");
  project.file("YAML/Latin1.yaml", "name: caf\xe9\n");
  project.file("YAML/Complex.yaml", "? [1]\n: x\n");
  // Outside the writer's layout: the full reader's value.
  project.file("YAML/Commented.yaml", "--- # saved by hand\nlist: [1, {a: 2}]\n");
  // Extends the empty file to one byte past the read limit without building the text in memory.
  fs::resize_file(project.file("YAML/Huge.yaml"), kMaxTextRead + 1);
  outside.file("Secret.yaml", "secret: 1\n");
  // The link lies inside the project but its target lies in another folder, so the read must
  // refuse it instead of answering the target's text.
  project.link("YAML/Linked.yaml", outside / "Secret.yaml");

  const std::vector<std::string> relatives = {
      "YAML/Map001.yaml", "YAML/Missing.yaml", "YAML/Linked.yaml", "YAML/Huge.yaml",    "YAML/Broken.yaml",
      "YAML/Latin1.yaml", "YAML/Complex.yaml", "YAML/System.yaml", "YAML/Aliased.yaml", "YAML/Commented.yaml"};
  // Leaving out "data" removes the Table under the root of Map001, so just the root's tag and
  // events remain in the first entry.
  const json values = values_of(project, relatives, {"data"});
  ASSERT_EQ(values.size(), relatives.size());
  EXPECT_EQ(values[0], json::parse(R"({"value":{"!":"!ruby/object:RPG::Map","events":{}}})"));
  // A read fails as read_project_file fails.
  for (size_t i : {1, 2, 3, 5}) {
    auto read = read_project_file(project.path(), relatives[i]);
    ASSERT_FALSE(read.ok()) << relatives[i];
    EXPECT_EQ(values[i], json({{"unreadable", read.error()}})) << relatives[i];
  }
  EXPECT_EQ(values[2]["unreadable"], "Refusing a path outside the project folder: YAML/Linked.yaml");
  EXPECT_TRUE(values[4]["unparsable"].get<std::string>().find("line 2") != std::string::npos) << values[4];
  EXPECT_EQ(values[6], json({{"unparsable", "a mapping key is a collection, which the page's values cannot name"}}));
  EXPECT_EQ(values[7], json::parse(R"({"value":{"switches":[null,"Door"]}})"));
  EXPECT_EQ(values[8], json::parse(R"({"value":{"a":[1],"b":[1]},"aliased":true})"));
  EXPECT_EQ(values[9], json::parse(R"({"value":{"list":[1,{"a":2}]}})"));
}

TEST(ReadProjectValues, LeavesOutTheTagsOfEachValueThatHasAPlainForm) {
  TempFolder project;
  project.file("YAML/Map001.yaml", "--- !ruby/object:RPG::Map\ndata: !ruby/object:Table\n  x: 1\nevents: {}\n");
  project.file("YAML/Aliased.yaml", "a: &a !x [1]\nb: *a\n");
  // The quoted key '!a' looks like a tag but is data, so the plain value must keep it while the !t
  // tag goes.
  project.file("YAML/Commented.yaml", "--- # saved by hand\nlist: [1, !t {'!a': 2}]\n");
  project.file("YAML/Nan.yaml", "--- !ruby/object:A\nx: .nan\n");
  project.file("YAML/Broken.yaml", "events: [unclosed\n");
  const std::vector<std::string> relatives = {"YAML/Map001.yaml", "YAML/Aliased.yaml", "YAML/Commented.yaml",
                                              "YAML/Nan.yaml",    "YAML/Broken.yaml",  "YAML/Missing.yaml"};
  auto answer = read_project_values(project.path(), relatives, {"data"}, yaml::JsonTags::kLeftOut);
  ASSERT_TRUE(answer.ok());
  const json values = json::parse(*answer);
  // The same files with their tags kept, as the expected answer where leaving tags out changes
  // nothing: the value with a NaN and both kinds of failure.
  const json tagged = values_of(project, relatives, {"data"});
  ASSERT_EQ(values.size(), relatives.size());
  EXPECT_EQ(values[0], json::parse(R"({"plain":{"events":{}}})"));
  EXPECT_EQ(values[1], json::parse(R"({"plain":{"a":[1],"b":[1]},"aliased":true})"));
  EXPECT_EQ(values[2], json::parse(R"({"plain":{"list":[1,{"!a":2}]}})"));
  // A NaN has no plain JSON form: that file comes with its tags.
  EXPECT_EQ(values[3], tagged[3]);
  EXPECT_EQ(values[3]["value"]["x"], json::parse(R"({"!":"!!float","!inner":".nan"})"));
  EXPECT_EQ(values[4], tagged[4]);
  EXPECT_EQ(values[5], tagged[5]);
}

TEST(ReadProjectValues, ManyFilesOverTheCoresGiveTheirOwnValues) {
  TempFolder project;
  std::vector<std::string> relatives;
  for (int id = 1; id <= 60; ++id) {
    relatives.push_back("YAML/Map" + std::to_string(id) + ".yaml");
    // The texts grow from 100 to 6000 filler bytes, so the files need not finish in the order
    // asked. An entry stored under the wrong index would show as a wrong id.
    project.file(relatives.back(), "id: " + std::to_string(id) + "\ndata: " + std::string(id * 100, 'x') + "\n");
  }
  const json values = values_of(project, relatives, {"data"});
  ASSERT_EQ(values.size(), relatives.size());
  for (int id = 1; id <= 60; ++id) EXPECT_EQ(values[id - 1], json({{"value", {{"id", id}}}}));
  // No files at all is a valid call and gives an empty array.
  EXPECT_EQ(values_of(project, {}), json::array());
}

TEST(ReadProjectValues, IsACommandOfThePage) {
  TempFolder project;
  project.file("YAML/A.yaml", "a: 1\nb: 2\n");
  FakeDesktop desktop;
  // Turns success and failure into one string, so each call below is a single comparison. On
  // success the command must answer with JSON text already written, which is compared without
  // being parsed again.
  const auto call = [&](json args) {
    auto answer = handle_command("read_project_values", std::move(args), desktop);
    return answer.ok() ? std::string(*written_json_text(*answer)) : "error: " + answer.error();
  };
  const std::string root = project.path().string();
  EXPECT_EQ(call({{"projectPath", root}, {"relativePaths", {"YAML/A.yaml"}}, {"leaveOutRootKeys", {"b"}}}),
            "[\n{\"value\":{\"a\":1}}\n]");
  project.file("YAML/B.yaml", "--- !ruby/object:B\nb: 2\n");
  // With leaveOutTags true the entry is "plain" and loses its "!" member; with false it is
  // "value", the form the first call got by not passing the argument.
  EXPECT_EQ(call({{"projectPath", root},
                  {"relativePaths", {"YAML/B.yaml"}},
                  {"leaveOutRootKeys", json::array()},
                  {"leaveOutTags", true}}),
            "[\n{\"plain\":{\"b\":2}}\n]");
  EXPECT_EQ(call({{"projectPath", root},
                  {"relativePaths", {"YAML/B.yaml"}},
                  {"leaveOutRootKeys", json::array()},
                  {"leaveOutTags", false}}),
            "[\n{\"value\":{\"!\":\"!ruby/object:B\",\"b\":2}}\n]");
  // A string is refused rather than taken as true.
  EXPECT_TRUE(call({{"projectPath", root},
                    {"relativePaths", {"YAML/B.yaml"}},
                    {"leaveOutRootKeys", json::array()},
                    {"leaveOutTags", "yes"}})
                  .starts_with("error: invalid args `leaveOutTags`"));
  EXPECT_EQ(call({{"projectPath", root}, {"relativePaths", "YAML/A.yaml"}, {"leaveOutRootKeys", json::array()}}),
            "error: invalid args `relativePaths` for command `read_project_values`: invalid type: string "
            "\"YAML/A.yaml\", expected a sequence");
  EXPECT_EQ(call({{"projectPath", root}, {"relativePaths", {"YAML/A.yaml"}}}),
            "error: invalid args `leaveOutRootKeys` for command `read_project_values`: command read_project_values "
            "missing required key leaveOutRootKeys");
  // The limit counts paths, not distinct files, so one path repeated 10001 times is too many. The
  // count is checked before the project is opened.
  EXPECT_EQ(call({{"projectPath", root},
                  {"relativePaths", std::vector<std::string>(kMaxValuesFiles + 1, "YAML/A.yaml")},
                  {"leaveOutRootKeys", json::array()}}),
            "error: Too many files for one read: 10001, at most 10000");
}

}  // namespace
}  // namespace velk::commands
