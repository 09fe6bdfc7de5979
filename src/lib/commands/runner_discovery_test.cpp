/*
 * These tests pin down how a playtest runner is searched for and how the result is reported. Each
 * builds a throwaway project tree with a Layout, sets the fake host's variables or working folder,
 * and asks for the runner through a fresh search. The search tests cover the order of places and
 * the inputs that make it move on to the next one. The status tests cover the name, full path and
 * project origin given for a found runner, and the small path helpers are checked directly.
 */
#include "lib/commands/runner_discovery.h"

#include <gtest/gtest.h>

#include <functional>

#include "lib/commands/test_support.h"

namespace velk::commands {
namespace {

namespace fs = std::filesystem;
using testing::environment;
using testing::TempFolder;

// root/A/B/Parent/Project is the project; root/inst holds the fake installed places.
struct Layout {
  // The project sits four folders below the root, so its three searched ancestors (Parent, B and
  // A) all lie inside the temporary tree.
  TempFolder root;
  fs::path project = root.folder("A/B/Parent/Project");
  HostEnvironment host;
  // The search holds a reference to `host`, so it must not outlive the Layout. Building it anew on
  // each call also lets a test replace `host` between lookups. The two fake places replace the
  // default list, so a runner installed on the test machine cannot be found by accident.
  RunnerSearch search() const { return RunnerSearch{host, {root / "inst/one", root / "inst/two"}}; }
  // Gives the path alone, for tests that do not care whether the project brought the runner.
  std::optional<fs::path> found() const {
    auto runner = find_playtest_runner(project, search());
    if (!runner) return std::nullopt;
    return runner->path;
  }
};

// Every place is filled at once, then the loop takes away the one that was found. The next lookup
// must therefore answer the next entry, which proves the order one step at a time.
TEST(RunnerDiscovery, TriesEveryPlaceInOrder) {
  Layout layout;
  const TempFolder& root = layout.root;
  root.file("configured/runner");
  // The configured runner lies outside the project folder, yet it counts as brought by the project
  // because the project's mkxp.json names it.
  root.file("A/B/Parent/Project/mkxp.json", R"({"runnerPath": ")" + (root / "configured/runner").string() + "\"}");
  root.file("env-runner");
  layout.host = environment({"MKXPZ_PATH=" + (root / "env-runner").string(), "HOME=" + (root / "home").string(),
                             "PATH=" + (root / "binA").string() + ":" + (root / "binB").string()});
  // Each place, and whether the project brought it (its mkxp.json, its folder, the folders beside it).
  const std::vector<std::pair<std::string, bool>> expected_order = {
      {"configured/runner", true},
      {"env-runner", false},
      {"A/B/Parent/Project/mkxp-z.app", true},
      {"A/B/Parent/Project/Z-universal.app", true},
      {"A/B/Parent/Project/mkxp-z", true},
      {"A/B/Parent/Project/Z-universal", true},
      {"A/B/Parent/mkxp-z/Z-universal.app", true},
      {"A/B/Parent/mkxp-z/mkxp-z.app", true},
      {"A/B/Parent/Z-universal.app", true},
      {"A/B/Parent/mkxp-z.app", true},
      {"A/B/Parent/mkxp-z/mkxp-z", true},
      {"A/B/Parent/mkxp-z", true},
      {"A/B/Parent/Z-universal", true},
      {"A/B/mkxp-z.app", true},
      {"A/Z-universal", true},
      {"inst/one", false},
      {"inst/two", false},
      {"home/Applications/mkxp-z.app", false},
      {"home/Applications/Z-universal.app", false},
      {"binB/mkxp-z.exe", false},
  };
  // This one is made as a file before the loop below, which would otherwise create it as a folder,
  // and folders on the search path are passed over.
  root.file("binB/mkxp-z.exe");
  for (const auto& [place, brought] : expected_order) {
    // Some entries already exist when their turn comes: the two configured files, and
    // A/B/Parent/mkxp-z, which was created as the parent of the entries inside it.
    if (!fs::exists(root / place)) root.folder(place);
  }
  root.folder("binA/mkxp-z");  // a folder on the search path is passed over
  root.folder("mkxp-z");       // four levels up is too far
  // A folder with the .exe name does not count as a runner. It is never removed, so the last check
  // below would fail if it did.
  root.folder("A/B/Parent/Project/Z-universal.exe");

  for (const auto& [place, brought] : expected_order) {
    const auto found = find_playtest_runner(layout.project, layout.search());
    ASSERT_TRUE(found.has_value()) << "expected " << place;
    EXPECT_EQ(found->path, root / place);
    EXPECT_EQ(found->from_project, brought) << place;
    // Removing A/B/Parent/mkxp-z only after its contents were found lets the folder itself be the
    // answer in a later round.
    fs::remove_all(root / place);
    if (place == "configured/runner") fs::remove(layout.project / "mkxp.json");
  }
  // The three decoys made before the loop are still there, so an empty answer shows that none of
  // them is accepted.
  EXPECT_FALSE(find_playtest_runner(layout.project, layout.search()).has_value());
}

// Each unusable configuration must lead to the runner from the environment, the next place in the
// order, and not end the search.
TEST(RunnerDiscovery, UnusableConfigurationMovesOn) {
  Layout layout;
  const TempFolder& root = layout.root;
  const std::string runner = (root / "configured").string();
  // The configured runner does exist, so apart from the first text, which names a missing file,
  // only the form of the configuration can make it fail.
  root.file("configured");
  root.file("env-runner");
  layout.host = environment({"MKXPZ_PATH=" + (root / "env-runner").string()});
  const std::vector<std::string> configs = {
      R"({"runnerPath": ")" + (root / "missing").string() + "\"}",
      R"({"runnerPath": 5})",
      R"({"runnerPath": ")" + runner + "\"} // comment",
      R"({"runnerPath": ")" + runner + "\",}",
      R"([")" + runner + "\"]",
      "\xff",
      // Past the size or nesting limits: taken for an unreadable file, before it is parsed.
      R"({"runnerPath": ")" + runner + "\"}" + std::string(1 << 20, ' '),
      R"({"runnerPath": ")" + runner + R"(", "bindings": )" + std::string(64, '[') + std::string(64, ']') + "}",
  };
  for (const std::string& config : configs) {
    root.file("A/B/Parent/Project/mkxp.json", config);
    EXPECT_EQ(layout.found(), root / "env-runner") << config.substr(0, 80);
  }
  // A link that leads out of the project is not followed, as no project file's is.
  root.file("outside.json", R"({"runnerPath": ")" + runner + "\"}");
  fs::remove(layout.project / "mkxp.json");
  // The linked file is well formed and names an existing runner, so the link itself is the only
  // reason to refuse it.
  root.link("A/B/Parent/Project/mkxp.json", root / "outside.json");
  EXPECT_EQ(layout.found(), root / "env-runner");
  fs::remove(layout.project / "mkxp.json");

  // The accepted side of the nesting limit: the object and 63 arrays make 64 levels, where the
  // refused text above has 65. Blanks around the object do no harm.
  root.file("A/B/Parent/Project/mkxp.json", " {\"runnerPath\": \"" + runner + "\", \"bindings\": " +
                                                std::string(63, '[') + std::string(63, ']') + "}\n");
  EXPECT_EQ(layout.found(), root / "configured");
}

TEST(RunnerDiscovery, EnvironmentValuesMustBeUsable) {
  Layout layout;
  const TempFolder& root = layout.root;
  root.folder("env-folder");
  root.folder("Applications/mkxp-z.app");
  // An existing folder named by MKXPZ_PATH is taken: existence is all that counts.
  layout.host = environment({"MKXPZ_PATH=" + (root / "env-folder").string()});
  EXPECT_EQ(layout.found(), root / "env-folder");

  // An empty value or one with invalid UTF-8 gives no runner, for each of the three variables.
  for (const std::vector<std::string>& variables :
       {std::vector<std::string>{"MKXPZ_PATH=" + (root / "env-folder").string() + "\xff", "HOME="},
        std::vector<std::string>{"MKXPZ_PATH=", "HOME=" + root.path().string() + "\xff"},
        std::vector<std::string>{"PATH=" + (root / "nothing").string() + "\xff"}}) {
    layout.host = environment(variables);
    EXPECT_FALSE(layout.found().has_value()) << variables[0];
  }
  // With a usable HOME the same tree does give a runner, so the empty answers above came from the
  // values and not from a missing folder.
  layout.host = environment({"HOME=" + root.path().string()});
  EXPECT_EQ(layout.found(), root / "Applications/mkxp-z.app");
}

TEST(RunnerDiscovery, NeighbourFolders) {
  using Paths = std::vector<fs::path>;
  // The list stops after three folders even though "/" is still above; a shorter path reaches the
  // root and ends there.
  EXPECT_EQ(runner_neighbour_folders("/a/b/c/d"), (Paths{"/a/b/c", "/a/b", "/a"}));
  EXPECT_EQ(runner_neighbour_folders("/a/b"), (Paths{"/a", "/"}));
  EXPECT_EQ(runner_neighbour_folders("/top"), (Paths{"/"}));
  EXPECT_EQ(runner_neighbour_folders("/"), Paths{});
}

TEST(PlaytestStatus, NamesTheRunner) {
  Layout layout;
  // inst/one is not created, so the search has to pass over it. The bundle at the root is four
  // levels up and is not found as a neighbour either.
  layout.root.folder("inst/two");
  layout.root.folder("Z-universal.app");
  const PlaytestStatus found = check_playtest_status(layout.project, layout.search());
  // Comparing the whole dump fixes the order of the keys as well as their values.
  EXPECT_EQ(playtest_status_json(found).dump(),
            R"({"available":true,"runner_name":"two","runner_type":"mkxp-z","runner_path":")" +
                (layout.root / "inst/two").string() + R"(","runner_from_project":false})");

  // For a bundle the name keeps its ".app" ending.
  const RunnerSearch bundle_search{layout.host, {layout.root / "Z-universal.app"}};
  EXPECT_EQ(check_playtest_status(layout.project, bundle_search).runner_name, "Z-universal.app");

  // A project folder that does not exist has no runner, whatever is installed.
  EXPECT_FALSE(check_playtest_status(layout.root / "missing", layout.search()).available);
}

TEST(PlaytestStatus, GivesTheRunnersFullPathAndWhetherTheProjectBroughtIt) {
  struct Case {
    std::string name;
    std::function<fs::path(Layout&)> arrange;  // answers the runner's full path
    bool from_project;
  };
  const std::vector<Case> cases = {
      {"inside the project", [](Layout& l) { return l.root.file("A/B/Parent/Project/mkxp-z"); }, true},
      {"beside the project", [](Layout& l) { return l.root.folder("A/B/mkxp-z.app"); }, true},
      {"relative runnerPath, from the working folder",
       [](Layout& l) {
         // The expected path is the plain join of the working folder and the relative path. When
         // the temporary folder lies elsewhere, its ".." parts stay in the text.
         const fs::path relative = fs::relative(l.root.file("tools/mkxp-z"), fs::current_path());
         l.root.file("A/B/Parent/Project/mkxp.json", R"({"runnerPath": ")" + relative.string() + "\"}");
         l.host.working_folder = fs::current_path();
         return fs::current_path() / relative;
       },
       true},
      {"the environment's",
       [](Layout& l) {
         const fs::path runner = l.root.file("env/run");
         l.host.variables = {"MKXPZ_PATH=" + runner.string()};
         return runner;
       },
       false},
      {"installed", [](Layout& l) { return l.root.folder("inst/one"); }, false},
  };
  for (const Case& c : cases) {
    // A new layout for each case keeps one case's runner from being found by the next.
    Layout layout;
    const fs::path expected = c.arrange(layout);
    const PlaytestStatus status = check_playtest_status(layout.project, layout.search());
    EXPECT_EQ(status.runner_path, expected.string()) << c.name;
    EXPECT_EQ(status.runner_from_project, c.from_project) << c.name;
  }
}

TEST(PlaytestStatus, ConfigExists) {
  Layout layout;
  EXPECT_FALSE(check_mkxp_config_exists(layout.project));
  // Only existence is asked for, so even a folder of that name counts.
  layout.root.folder("A/B/Parent/Project/mkxp.json");
  EXPECT_TRUE(check_mkxp_config_exists(layout.project));
  EXPECT_FALSE(check_mkxp_config_exists(layout.root / "missing"));
}

TEST(PlaytestStatus, LastComponent) {
  EXPECT_EQ(last_name_text("/x/mkxp-z.app/"), "mkxp-z.app");
  EXPECT_EQ(last_name_text("/x/mkxp-z/."), "mkxp-z");
  EXPECT_EQ(last_name_text("/x/.."), "");
  EXPECT_EQ(last_name_text("/"), "");
  // The invalid byte becomes U+FFFD, which takes three bytes in UTF-8.
  EXPECT_EQ(last_name_text("/x/bad\xff"), "bad\xEF\xBF\xBD");
}

}  // namespace
}  // namespace velk::commands
