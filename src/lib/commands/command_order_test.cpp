/*
 * Checks how a call's name and arguments decide what it must wait for. Each order is flattened to
 * a short text, so one table can hold file lanes, conversion guards and calls free to run at any
 * time. The calls are never run; only their ordering is worked out.
 */
#include "lib/commands/command_order.h"

#include <gtest/gtest.h>

#include "lib/commands/test_support.h"

namespace velk::commands {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// The cast to unsigned char is needed because `std::tolower` is undefined for negative values
// other than EOF.
std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string describe(const CommandOrder& order) {
  if (const auto* file = std::get_if<FileOrder>(&order)) return "file " + file->file;
  if (const auto* conversion = std::get_if<ProjectConversion>(&order)) return "conversion " + conversion->project;
  return "any";
}

// Every spelling of one file shares its lane; every spelling of one project its conversion guard.
TEST(CommandOrder, OneLanePerFileAndOneGuardPerProject) {
  TempFolder temp;
  temp.file("Game/YAML/Map001.yaml");
  fs::create_directory_symlink(temp / "Game", temp / "Link");
  // The temporary folder is the host's working folder, so the relative `Game` names the same
  // project as the absolute path.
  const HostEnvironment host = testing::environment({}, temp.path(), fs::path("/bin/true"));
  const std::string game = (temp / "Game").string();
  // File lanes are folded to lower case, but conversion guards keep their case, so `game` is used
  // unchanged for those.
  const std::string map_lane = "file " + lower((temp / "Game/YAML/Map001.yaml").string());
  struct Case {
    std::string name;
    nlohmann::json args;
    std::string order;
  };
  // The guard resolves links and drops the trailing slash, so `Link` and `Game/` both give `game`.
  // A missing or non-text argument yields "any".
  const Case cases[] = {
      {"write_project_file", {{"projectPath", game}, {"relativePath", "YAML/Map001.yaml"}}, map_lane},
      {"read_project_file", {{"projectPath", game}, {"relativePath", "./YAML//Map001.yaml"}}, map_lane},
      {"read_file_base64", {{"projectPath", "Game"}, {"relativePath", "yaml/map001.YAML"}}, map_lane},
      {"write_project_file", {{"projectPath", game}, {"relativePath", "Scripts/../YAML/Map001.yaml"}}, map_lane},
      {"dismiss_project_sync", {{"projectPath", game}}, "file " + lower((temp / "Game/.velk-sync.json").string())},
      {"run_rvpacker", {{"projectPath", game}, {"action", "pack"}}, "conversion " + game},
      {"run_rvpacker", {{"projectPath", (temp / "Link").string()}, {"action", "unpack"}}, "conversion " + game},
      {"run_rvpacker", {{"projectPath", "Game/"}, {"action", "pack"}}, "conversion " + game},
      {"list_yaml_files", {{"projectPath", game}}, "any"},
      {"read_project_file", {{"projectPath", game}}, "any"},
      {"read_project_file", {{"projectPath", 5}, {"relativePath", "a"}}, "any"},
      {"get_default_project_path", nlohmann::json::object(), "any"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(describe(command_order(c.name, c.args, host)), c.order) << c.name << " " << c.args.dump();
  }
  EXPECT_EQ(describe(command_order("read_project_file", std::vector<uint8_t>{1}, host)), "any");
}

}  // namespace
}  // namespace velk::commands
