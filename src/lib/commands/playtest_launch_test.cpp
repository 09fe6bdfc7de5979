/*
 * Runs real child processes through run_playtest inside a temporary folder tree and checks what
 * those processes saw. A shell script stands in for the runner: it writes its arguments, folder
 * and environment to a record, which is read back after the process has been waited for. The
 * Launch fixture supplies the tree and the host environment, so a test lays out its files, calls
 * run, then passes the started process to finish. Bundle tests also look at the links left in the
 * shadow folder, and the last two tests check the path helpers without starting anything.
 */
#include "lib/commands/playtest_launch.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "lib/commands/test_support.h"

namespace velk::commands {
namespace {

namespace fs = std::filesystem;
using testing::environment;
using testing::read_text;
using testing::TempFolder;

// Records how it was started into $VELK_RECORD.
constexpr const char* kFakeRunner =
    "#!/bin/sh\n"
    "{ echo \"args:$#\"; echo \"argv0:$0\"; echo \"pwd:$(pwd -P)\"; echo \"srcdir:$SRCDIR\"; "
    "echo \"inherited:$VELK_INHERITED\"; } > \"$VELK_RECORD.part\"\n"
    "mv \"$VELK_RECORD.part\" \"$VELK_RECORD\"\n";

// Member order matters: root has to be built before the members whose initialisers use it.
struct Launch {
  TempFolder root;
  fs::path project = root.folder("Projects/Game");
  fs::path temp = root.folder("tmp");
  fs::path record = root / "record.txt";
  // Only a path, nothing is created here. It must match TMPDIR from host_for joined with
  // kShadowBundleName.
  fs::path shadow = root / "tmp/velk-studio-runner.app";

  // The script needs the execute permission, otherwise the spawn fails as in the "not executable"
  // case below.
  fs::path fake_runner(const fs::path& relative) const {
    const fs::path file = root.file(relative, kFakeRunner);
    fs::permissions(file, fs::perms::owner_all);
    return file;
  }

  // SRCDIR starts with a wrong value so that the record proves it was replaced, while
  // VELK_INHERITED proves that other variables pass through. PATH has to stay usable because the
  // script itself calls mv.
  HostEnvironment host_for(const fs::path& runner) const {
    return environment({"PATH=/usr/bin:/bin", "SRCDIR=/old", "VELK_INHERITED=yes", "TMPDIR=" + temp.string(),
                        "VELK_RECORD=" + record.string(), "MKXPZ_PATH=" + runner.string()});
  }

  // `runner` is given as MKXPZ_PATH (empty: the search goes on to the project's places).
  Result<StartedPlaytest> run(const fs::path& runner, const fs::path& project_path,
                              const std::optional<std::string>& approved = std::nullopt) const {
    // The empty list of installed places and the absence of HOME keep runners installed on the
    // test machine out of the search. PATH is still searched.
    const HostEnvironment host = host_for(runner);
    return run_playtest(project_path, RunnerSearch{host, {}}, approved);
  }

  // Waits for the runner so that no process is left behind, then answers its record.
  std::string finish(const StartedPlaytest& started) const {
    // run_playtest returns once the process has started, so reading before this wait could find no
    // record yet.
    int status = 0;
    ::waitpid(started.pid, &status, 0);
    return read_text(record);
  }
};

// Both pwd and srcdir expect the resolved project folder, so a link handed to run must not show up
// in the record.
std::string expected_record(const fs::path& argv0, const fs::path& project) {
  return "args:0\nargv0:" + argv0.string() + "\npwd:" + project.string() + "\nsrcdir:" + project.string() +
         "\ninherited:yes\n";
}

// The project is given through a link, yet the record must name the real folder, because
// run_playtest resolves the project before it uses it for the start folder and SRCDIR.
TEST(RunPlaytest, StartsAPlainExecutableDirectly) {
  Launch launch;
  const fs::path runner = launch.fake_runner("bin/mkxp-z");
  launch.root.link("GameLink", launch.project);
  auto started = launch.run(runner, launch.root / "GameLink");
  ASSERT_TRUE(started.ok()) << started.error();
  EXPECT_EQ(started->message, "Started playtest using mkxp-z");
  EXPECT_EQ(launch.finish(*started), expected_record(runner, launch.project));
  // No component of the runner path ends in ".app", so the shadow bundle is never prepared.
  EXPECT_FALSE(fs::exists(launch.shadow));
}

// Approval is tied to the runner the search finds at launch time, not to the project. With
// mkxp.json pointing at elsewhere/run, an approval for the mkxp-z inside the project no longer
// fits, and the refusal names elsewhere/run. A runner from MKXPZ_PATH starts whatever was
// approved.
TEST(RunPlaytest, AProjectsRunnerStartsOnlyWithTheApprovedPath) {
  struct Case {
    std::string name;
    std::string env_runner;               // under the root, "" for none
    std::string configured;               // the project's runnerPath, under the root; "" for no mkxp.json
    std::optional<std::string> approved;  // under the root
    std::string refused;                  // the runner named by the refusal, "" when it starts
  };
  const std::string inside = "Projects/Game/mkxp-z";
  const std::vector<Case> cases = {
      {"approved", "", "", inside, ""},
      {"never approved", "", "", std::nullopt, inside},
      {"another runner approved", "", "", "Projects/Game/Z-universal", inside},
      {"mkxp.json changed since", "", "elsewhere/run", inside, "elsewhere/run"},
      {"mkxp.json runner approved", "", "elsewhere/run", "elsewhere/run", ""},
      {"the environment's needs no approval", "bin/mkxp-z", "", std::nullopt, ""},
      {"the environment's ignores an approval", "bin/mkxp-z", "", inside, ""},
  };
  for (const Case& c : cases) {
    // A fresh tree for each case, so a record or mkxp.json from an earlier case cannot affect this
    // one.
    Launch launch;
    // All three runners exist in every case, so the search order alone decides which one is taken.
    launch.fake_runner(inside);
    launch.fake_runner("elsewhere/run");
    launch.fake_runner("bin/mkxp-z");
    if (!c.configured.empty()) {
      launch.root.file("Projects/Game/mkxp.json",
                       R"({"runnerPath": ")" + (launch.root / c.configured).string() + "\"}");
    }
    std::optional<std::string> approved;
    // The approval has to be the full path, since it is compared with the runner's full path as
    // text.
    if (c.approved) approved = (launch.root / *c.approved).string();
    // An empty path leaves MKXPZ_PATH empty, which lets the search reach the runner inside the
    // project.
    const fs::path env_runner = c.env_runner.empty() ? fs::path() : launch.root / c.env_runner;
    auto started = launch.run(env_runner, launch.project, approved);
    if (c.refused.empty()) {
      ASSERT_TRUE(started.ok()) << c.name << ": " << started.error();
      launch.finish(*started);
    } else {
      ASSERT_FALSE(started.ok()) << c.name;
      EXPECT_EQ(started.error(), "The runner changed since it was approved: " + (launch.root / c.refused).string())
          << c.name;
      EXPECT_FALSE(fs::exists(launch.record)) << c.name;
    }
  }
}

// Starts from a shadow bundle that already has entries, to show which are replaced and which stay:
// names the runner bundle also has become links, others are left alone.
TEST(RunPlaytest, StartsABundleThroughTheShadowBundle) {
  Launch launch;
  const fs::path bundle = launch.root / "Runner/mkxp-z.app";
  launch.root.file("Runner/mkxp-z.app/Contents/Info.plist", "<plist/>");
  launch.root.folder("Runner/mkxp-z.app/Contents/Resources");
  // The bundle's own Game must be skipped, because in the shadow bundle that name links to the
  // project.
  launch.root.folder("Runner/mkxp-z.app/Contents/Game");
  // A folder inside MacOS must be passed over when the binary is chosen, as only regular files
  // count.
  launch.root.folder("Runner/mkxp-z.app/Contents/MacOS/aaa-folder");
  launch.fake_runner("Runner/mkxp-z.app/Contents/MacOS/mkxp-z");
  // Left by earlier launches: a real folder, a dangling link and another runner's entry.
  launch.root.file("tmp/velk-studio-runner.app/Contents/Resources/old.txt", "old");
  // A check that follows links would see nothing here, and making the new link would then fail
  // because the name is taken.
  launch.root.link("tmp/velk-studio-runner.app/Contents/Info.plist", launch.root / "gone");
  launch.root.folder("tmp/velk-studio-runner.app/Contents/Frameworks");

  auto started = launch.run(bundle / "Contents/MacOS/mkxp-z", launch.project);
  ASSERT_TRUE(started.ok()) << started.error();
  // The message names the bundle although the runner path given points at the binary inside it.
  EXPECT_EQ(started->message, "Started playtest using mkxp-z.app");
  const fs::path contents = launch.shadow / "Contents";
  // The program is started by its shadow path, reached through the MacOS link, and not by its path
  // in the real bundle.
  EXPECT_EQ(launch.finish(*started), expected_record(contents / "MacOS/mkxp-z", launch.project));

  for (const std::string name : {"Info.plist", "MacOS", "Resources"}) {
    EXPECT_TRUE(fs::is_symlink(contents / name)) << name;
    EXPECT_EQ(fs::read_symlink(contents / name), bundle / "Contents" / name);
  }
  EXPECT_EQ(fs::read_symlink(contents / "Game"), launch.project);
  EXPECT_TRUE(fs::is_directory(contents / "Frameworks"));
  // is_directory follows links, so this second check is what shows the old folder itself is still
  // there.
  EXPECT_FALSE(fs::is_symlink(contents / "Frameworks"));
  EXPECT_TRUE(fs::exists(launch.root / "Runner/mkxp-z.app/Contents/Game"));
}

// Each case builds a runner that exists, or a missing one, and expects the exact error text of the
// step that stops the launch.
TEST(RunPlaytest, BundleFailures) {
  struct Case {
    std::string name;
    std::function<fs::path(Launch&)> make_runner;  // answers the runner path
    std::function<std::string(Launch&)> error;
  };
  const std::vector<Case> cases = {
      {"no Contents", [](Launch& l) { return l.root.folder("mkxp-z.app"); },
       [](Launch& l) { return "Invalid macOS app bundle structure at " + (l.root / "mkxp-z.app").string(); }},
      {"empty MacOS",
       [](Launch& l) {
         // Contents is present, so linking goes ahead and the launch stops only at the search for
         // a binary.
         l.root.folder("mkxp-z.app/Contents/MacOS");
         return l.root / "mkxp-z.app";
       },
       [](Launch&) { return std::string("Could not find binary in app bundle Contents/MacOS"); }},
      {"upper-case extension is no bundle", [](Launch& l) { return l.root.folder("MKXP-Z.APP/Contents/MacOS"); },
       [](Launch& l) {
         return "Failed to spawn mkxp-z at " + (l.root / "MKXP-Z.APP/Contents/MacOS").string() +
                ": Permission denied (os error 13)";
       }},
      {"no runner", [](Launch& l) { return l.root / "missing"; },
       [](Launch&) {
         return std::string(
             "Could not find a compatible playtest engine. On macOS and Linux, mkxp-z is required to playtest.");
       }},
      {"not executable", [](Launch& l) { return l.root.file("bin/mkxp-z", "#!/bin/sh\n"); },
       [](Launch& l) {
         return "Failed to spawn mkxp-z at " + (l.root / "bin/mkxp-z").string() + ": Permission denied (os error 13)";
       }},
      {"shadow bundle is a link",
       [](Launch& l) {
         l.root.folder("elsewhere");
         l.root.link("tmp/velk-studio-runner.app", l.root / "elsewhere");
         l.fake_runner("R/mkxp-z.app/Contents/MacOS/run");
         return l.root / "R/mkxp-z.app";
       },
       [](Launch& l) {
         return "Refusing to use the shadow bundle at " + l.shadow.string() + ": it is a symbolic link";
       }},
  };
  for (const Case& c : cases) {
    Launch launch;
    const fs::path runner = c.make_runner(launch);
    auto started = launch.run(runner, launch.project);
    // An unexpected start is waited for first, since the assertion below leaves the test at once.
    if (started.ok()) launch.finish(*started);
    ASSERT_FALSE(started.ok()) << c.name;
    EXPECT_EQ(started.error(), c.error(launch)) << c.name;
  }
}

// The missing binary is reported only after the loop over Contents and the Game link, so the links
// are in place even though the launch fails.
TEST(RunPlaytest, EmptyMacOsStillLinksEverything) {
  Launch launch;
  launch.root.folder("mkxp-z.app/Contents/MacOS");
  launch.root.file("mkxp-z.app/Contents/Info.plist");
  auto started = launch.run(launch.root / "mkxp-z.app", launch.project);
  ASSERT_FALSE(started.ok());
  for (const std::string name : {"Info.plist", "MacOS", "Game"}) {
    EXPECT_TRUE(fs::is_symlink(launch.shadow / "Contents" / name)) << name;
  }
}

// Giving a folder to another user needs root. The owner 65534 then differs from the effective user
// 0, which triggers the refusal.
TEST(RunPlaytest, RefusesAShadowBundleOfAnotherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a folder away";
  Launch launch;
  const fs::path shadow = launch.root.folder("tmp/velk-studio-runner.app");
  ASSERT_EQ(::chown(shadow.c_str(), 65534, 65534), 0);
  launch.fake_runner("R/mkxp-z.app/Contents/MacOS/run");
  auto started = launch.run(launch.root / "R/mkxp-z.app", launch.project);
  ASSERT_FALSE(started.ok());
  EXPECT_EQ(started.error(),
            "Refusing to use the shadow bundle at " + shadow.string() + ": it belongs to another user");
  // The owner is checked before any folder is created, so the refused place stays untouched.
  EXPECT_FALSE(fs::exists(shadow / "Contents"));
}

// The Game link from the first launch is removed as a link, without touching the project behind
// it, and then made anew for the second project.
TEST(RunPlaytest, SecondLaunchRelinksGame) {
  Launch launch;
  const fs::path second = launch.root.folder("Projects/Other");
  launch.fake_runner("R/mkxp-z.app/Contents/MacOS/run");
  for (const fs::path& project : {launch.project, second}) {
    auto started = launch.run(launch.root / "R/mkxp-z.app", project);
    ASSERT_TRUE(started.ok()) << started.error();
    launch.finish(*started);
    // Without this, the first launch's record could pass for the second one's.
    fs::remove(launch.record);
  }
  EXPECT_EQ(fs::read_symlink(launch.shadow / "Contents/Game"), second);
}

// The runner is missing too, but the project path is resolved first, so its error is the one
// reported.
TEST(RunPlaytest, InvalidProjectPath) {
  Launch launch;
  auto started = launch.run(launch.root / "bin/none", launch.root / "missing");
  ASSERT_FALSE(started.ok());
  EXPECT_EQ(started.error(),
            "Invalid project path: " + (launch.root / "missing").string() + ": No such file or directory (os error 2)");
}

// Every matching component overwrites the previous one, so "/a.app/b.app/Contents" gives
// "/a.app/b.app". A component that is just ".app" counts as a name without an extension.
TEST(RunPlaytest, FindsTheBundleInTheRunnerPath) {
  EXPECT_EQ(runner_bundle_of("/x/mkxp-z.app/Contents/MacOS/mkxp-z"), fs::path("/x/mkxp-z.app"));
  EXPECT_EQ(runner_bundle_of("/a.app/b.app/Contents"), fs::path("/a.app/b.app"));
  EXPECT_EQ(runner_bundle_of("/x/Z-universal.app"), fs::path("/x/Z-universal.app"));
  EXPECT_FALSE(runner_bundle_of("/x/MKXP-Z.APP").has_value());
  EXPECT_FALSE(runner_bundle_of("/x/.app/run").has_value());
  EXPECT_FALSE(runner_bundle_of("/usr/local/bin/mkxp-z").has_value());
}

TEST(RunPlaytest, TemporaryFolder) {
  EXPECT_EQ(user_temporary_folder(environment({"TMPDIR=/t", "XDG_RUNTIME_DIR=/run/u"})), fs::path("/t"));
  // An empty TMPDIR counts as unset.
  EXPECT_EQ(user_temporary_folder(environment({"TMPDIR=", "XDG_RUNTIME_DIR=/run/u"})), fs::path("/run/u"));
  EXPECT_EQ(user_temporary_folder(environment()), fs::path("/tmp"));
}

}  // namespace
}  // namespace velk::commands
