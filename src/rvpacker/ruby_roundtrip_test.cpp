// Unpacks and packs small XP, VX and VX Ace projects written by Ruby's own Marshal, and
// lets Ruby compare the packed data with the original. Skipped without `ruby`.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "rvpacker/project_conversion.h"

namespace velk::rvpacker {
namespace {
namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(VELK_SOURCE_DIR) / "src/rvpacker/testdata/projects";

// Asks the shell to run an empty Ruby program, so a ruby that is on PATH but cannot start counts
// as missing too.
bool have_ruby() { return std::system("ruby -e 'exit 0' >/dev/null 2>&1") == 0; }

int run(const std::string& command) { return std::system(command.c_str()); }

// Single quotes make the shell take a path with spaces as one argument.
std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// Maps each file's path, relative to `folder`, to its bytes, so trees in different places can be
// compared. Binary mode keeps line endings as they are on disk; folders are passed over, so an
// empty one leaves no trace in the result.
std::map<std::string, std::string> read_tree(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    files[fs::relative(entry.path(), folder).string()] = text.str();
  }
  return files;
}

class RubyRoundTrip : public ::testing::TestWithParam<std::pair<std::string, std::string>> {
 protected:
  // Runs once for all engines and tests. Without ruby it returns early, which leaves `root_` empty
  // and `made_` false; the random number keeps concurrent runs out of each other's folders.
  static void SetUpTestSuite() {
    if (!have_ruby()) return;
    root_ = fs::temp_directory_path() / ("velk-roundtrip-" + std::to_string(std::random_device{}()));
    fs::create_directories(root_);
    made_ = run("ruby " + quoted(kFixtures / "make_projects.rb") + " " + quoted(root_ / "made")) == 0;
  }
  // Each test converts its own copy of a project as Ruby wrote it, under `name`.
  static fs::path fresh_project(const std::string& engine, const std::string& name) {
    // `name` must differ between tests: the copy does not allow overwriting, so files already
    // there would make it throw. One test uses "xp", the other "xp-copies".
    const fs::path project = root_ / name;
    fs::copy(root_ / "made" / engine, project, fs::copy_options::recursive);
    return project;
  }
  // The verdict is the exit status of the Ruby script: 0 means the two data folders match.
  static bool pack_alike(const fs::path& original, const fs::path& packed, const std::string& ext) {
    return run("ruby " + quoted(kFixtures / "check_projects.rb") + " " + quoted(original) + " " + quoted(packed) + " " +
               ext) == 0;
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    // `root_` is empty when ruby was missing. With an error code, a folder that cannot be removed
    // does not throw after the tests are done.
    if (!root_.empty()) fs::remove_all(root_, ec);
  }
  static inline fs::path root_;
  static inline bool made_ = false;
};

TEST_P(RubyRoundTrip, PackedDataLoadsAsTheOriginalAndUnpacksToTheSameYaml) {
  if (!have_ruby()) GTEST_SKIP() << "ruby is not on PATH";
  ASSERT_TRUE(made_) << "make_projects.rb failed";
  const auto& [name, ext] = GetParam();
  const fs::path project = fresh_project(name, name);
  const fs::path original = root_ / (name + "-original");
  // Packing writes into Data itself, so the data as Ruby wrote it has to be set aside first.
  fs::copy(project / "Data", original, fs::copy_options::recursive);

  auto unpacked = unpack_project(project);
  ASSERT_TRUE(unpacked.ok()) << unpacked.error();
  const auto first_yaml = read_tree(project / "YAML");
  const auto first_scripts = read_tree(project / "Scripts");
  ASSERT_TRUE(first_yaml.count("Map001.yaml"));
  ASSERT_TRUE(first_yaml.count("Scripts.yaml"));

  auto packed = pack_project(project, std::nullopt);
  ASSERT_TRUE(packed.ok()) << packed.error();

  EXPECT_TRUE(pack_alike(original, project / "Data", ext));

  auto again = unpack_project(project);
  ASSERT_TRUE(again.ok()) << again.error();
  const auto second_yaml = read_tree(project / "YAML");
  // Equal sizes together with a lookup of every first file prove that both sets of names are the
  // same.
  ASSERT_EQ(first_yaml.size(), second_yaml.size());
  for (const auto& [file, text] : first_yaml) EXPECT_EQ(text, second_yaml.at(file)) << file;
  EXPECT_EQ(first_scripts, read_tree(project / "Scripts"));
}

// Game folders keep copies and backups of data files beside the engine's own. Only "Map" and
// digits names a map; every other file packs back as the data it holds.
TEST_P(RubyRoundTrip, CopiesAndBackupsBesideTheDataComeBackAsTheyWere) {
  if (!have_ruby()) GTEST_SKIP() << "ruby is not on PATH";
  ASSERT_TRUE(made_) << "make_projects.rb failed";
  const auto& [engine, ext] = GetParam();
  struct Copy {
    std::string stem;
    std::string source;  // the data file it copies
  };
  // The stems probe the rule from both sides: "Map1000" is a map by its name, while "Mapping"
  // starts with "Map" but holds MapInfos data and "Map001 - Copy" holds a map under a name with
  // more than digits.
  const std::vector<Copy> copies = {
      {"MapInfos - Copy", "MapInfos"}, {"System - Copy", "System"}, {"Scripts - Copy", "Scripts"},
      {"Map001 - Copy", "Map001"},     {"MapInfosOld", "MapInfos"}, {"xScripts", "Scripts"},
      {"ItemsOld", "Items"},           {"Map1000", "Map001"},       {"Mapping", "MapInfos"},
  };
  const fs::path project = fresh_project(engine, engine + "-copies");
  for (const Copy& copy : copies) {
    fs::copy_file(project / "Data" / (copy.source + "." + ext), project / "Data" / (copy.stem + "." + ext));
  }
  // Taken after the copies are made, so that the comparison covers them as well.
  const fs::path original = root_ / (engine + "-copies-original");
  fs::copy(project / "Data", original, fs::copy_options::recursive);

  auto unpacked = unpack_project(project);
  ASSERT_TRUE(unpacked.ok()) << unpacked.error();
  for (const Copy& copy : copies) EXPECT_TRUE(fs::exists(project / "YAML" / (copy.stem + ".yaml"))) << copy.stem;
  auto packed = pack_project(project, std::nullopt);
  ASSERT_TRUE(packed.ok()) << packed.error();
  EXPECT_TRUE(pack_alike(original, project / "Data", ext));
}

// The first string of each pair is both the project's folder under `made` and the test's suffix;
// the second is the extension of its data files.
INSTANTIATE_TEST_SUITE_P(Engines, RubyRoundTrip,
                         ::testing::Values(std::pair<std::string, std::string>{"xp", "rxdata"},
                                           std::pair<std::string, std::string>{"vx", "rvdata"},
                                           std::pair<std::string, std::string>{"vxace", "rvdata2"}),
                         [](const auto& info) { return info.param.first; });

}  // namespace
}  // namespace velk::rvpacker
