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

bool have_ruby() { return std::system("ruby -e 'exit 0' >/dev/null 2>&1") == 0; }

int run(const std::string& command) { return std::system(command.c_str()); }

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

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
  static void SetUpTestSuite() {
    if (!have_ruby()) return;
    root_ = fs::temp_directory_path() / ("velk-roundtrip-" + std::to_string(std::random_device{}()));
    fs::create_directories(root_);
    made_ = run("ruby " + quoted(kFixtures / "make_projects.rb") + " " + quoted(root_)) == 0;
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    if (!root_.empty()) fs::remove_all(root_, ec);
  }
  static inline fs::path root_;
  static inline bool made_ = false;
};

TEST_P(RubyRoundTrip, PackedDataLoadsAsTheOriginalAndUnpacksToTheSameYaml) {
  if (!have_ruby()) GTEST_SKIP() << "ruby is not on PATH";
  ASSERT_TRUE(made_) << "make_projects.rb failed";
  const auto& [name, ext] = GetParam();
  const fs::path project = root_ / name;
  const fs::path original = root_ / (name + "-original");
  fs::copy(project / "Data", original, fs::copy_options::recursive);

  auto unpacked = unpack_project(project);
  ASSERT_TRUE(unpacked.ok()) << unpacked.error();
  const auto first_yaml = read_tree(project / "YAML");
  const auto first_scripts = read_tree(project / "Scripts");
  ASSERT_TRUE(first_yaml.count("Map001.yaml"));
  ASSERT_TRUE(first_yaml.count("Scripts.yaml"));

  auto packed = pack_project(project, std::nullopt);
  ASSERT_TRUE(packed.ok()) << packed.error();

  EXPECT_EQ(run("ruby " + quoted(kFixtures / "check_projects.rb") + " " + quoted(original) + " " +
                quoted(project / "Data") + " " + ext),
            0);

  auto again = unpack_project(project);
  ASSERT_TRUE(again.ok()) << again.error();
  const auto second_yaml = read_tree(project / "YAML");
  ASSERT_EQ(first_yaml.size(), second_yaml.size());
  for (const auto& [file, text] : first_yaml) EXPECT_EQ(text, second_yaml.at(file)) << file;
  EXPECT_EQ(first_scripts, read_tree(project / "Scripts"));
}

INSTANTIATE_TEST_SUITE_P(Engines, RubyRoundTrip,
                         ::testing::Values(std::pair<std::string, std::string>{"xp", "rxdata"},
                                           std::pair<std::string, std::string>{"vx", "rvdata"},
                                           std::pair<std::string, std::string>{"vxace", "rvdata2"}),
                         [](const auto& info) { return info.param.first; });

}  // namespace
}  // namespace velk::rvpacker
