// Projects from elsewhere may hold links that lead out of the project and files that are
// not files: the path commands stay inside the project and answer at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <map>
#include <set>
#include <thread>

#include "lib/commands/command_handler.h"
#include "lib/commands/file_commands.h"
#include "lib/commands/listings.h"
#include "lib/commands/test_support.h"
#include "rvpacker/project_conversion.h"

namespace velk::commands {
namespace {

namespace fs = std::filesystem;
using testing::expect_ruby_loads;
using testing::FakeDesktop;
using testing::read_text;
using testing::TempFolder;

// A project folder and an outside folder side by side in one temporary folder, with links of every
// sort the cases need. The members are built in the order they stand, so `root` exists before
// `project` and `outside` are made in it, and both exist before the constructor body adds files
// and links.
struct Fixture {
  TempFolder root;
  fs::path project = root.folder("Game");
  fs::path outside = root.folder("Elsewhere");

  Fixture() {
    root.file("Game/YAML/System.yaml", "system");
    root.file("Elsewhere/profile", "the user's own file");
    root.link("Game/YAML/Actors.yaml", "System.yaml");         // a file inside
    root.link("Game/Shared", "YAML");                          // a folder inside
    root.link("Game/self", ".");                               // the project itself
    root.link("Game/YAML/Map001.yaml", outside / "profile");   // a file outside
    root.link("Game/Graphics", outside);                       // a folder outside
    root.link("Game/YAML/Map002.yaml", outside / "new.yaml");  // dangling, outside
  }
};

// Runs a read, a Base64 read and a write on each path, then lists folders the same way. An allowed
// path must work through its link; a refused one must answer the same refusal from all three
// commands. After either, the outside folder is checked on disk, since an error text alone would
// not prove that nothing was written.
TEST(PathConfinement, LinksMayNotLeadOutOfTheProject) {
  struct Case {
    const char* relative;
    bool allowed;
  };
  // A path is judged by where it leads, not by its spelling. "self/../escaped.txt" looks like
  // "escaped.txt" within the project once ".." is cancelled against "self", but "self" links to
  // the project itself, so ".." leads to the parent folder and the file would land beside "Game".
  // "Shared/System.yaml" passes through a link too, but ends at YAML/System.yaml inside.
  const Case files[] = {
      {"YAML/Actors.yaml", true},     {"Shared/System.yaml", true}, {"self/YAML/System.yaml", true},
      {"self/../escaped.txt", false}, {"YAML/Map001.yaml", false},  {"Graphics/profile", false},
      {"Graphics/new.png", false},    {"YAML/Map002.yaml", false},
  };
  for (const Case& c : files) {
    // Each case needs a fixture of its own, because the write below changes System.yaml or puts a
    // file in place of the Actors.yaml link.
    Fixture f;
    const std::string refusal = std::string("Refusing a path outside the project folder: ") + c.relative;
    // The two reads come before the write, so they see the fixture as it was built.
    auto read = read_project_file(f.project, c.relative);
    auto base64 = read_file_base64(f.project, c.relative);
    auto written = write_project_file(f.project, c.relative, "written");
    if (c.allowed) {
      EXPECT_TRUE(read.ok()) << c.relative << ": " << read.error();
      EXPECT_TRUE(base64.ok()) << c.relative;
      EXPECT_TRUE(written.ok()) << c.relative << ": " << written.error();
      // A linked file is written as a file of its own in the link's place.
      const bool linked_file = std::string_view(c.relative) == "YAML/Actors.yaml";
      // Writing YAML/Actors.yaml replaces that link, so System.yaml keeps "system". The other two
      // allowed paths only pass through linked folders, so the write reaches the real System.yaml
      // and the Actors.yaml link stays a link.
      EXPECT_EQ(read_text(f.project / "YAML/System.yaml"), linked_file ? "system" : "written") << c.relative;
      EXPECT_EQ(fs::is_symlink(f.project / "YAML/Actors.yaml"), !linked_file) << c.relative;
    } else {
      // A call that succeeds yields a plain word that differs from the refusal, so the comparison
      // fails with a readable message, and error() is read only when there is an error.
      EXPECT_EQ(read.ok() ? "read" : read.error(), refusal);
      EXPECT_EQ(base64.ok() ? "read" : base64.error(), refusal);
      EXPECT_EQ(written.ok() ? "written" : written.error(), refusal);
    }
    // On disk: nothing outside the project changed.
    EXPECT_EQ(read_text(f.outside / "profile"), "the user's own file") << c.relative;
    // The link YAML/Map002.yaml points at this name, which does not exist: a write that followed
    // the dangling link would create the file here.
    EXPECT_FALSE(fs::exists(f.outside / "new.yaml")) << c.relative;
    EXPECT_FALSE(fs::exists(f.outside / "new.png")) << c.relative;
    // "self/../escaped.txt" would end up here, in the folder that holds "Game".
    EXPECT_FALSE(fs::exists(f.root.path() / "escaped.txt")) << c.relative;
  }

  // The same rule for listing: "Shared" and "self/YAML" both end at the project's YAML folder,
  // "Graphics" ends in the outside folder, and "self/.." is the project's parent.
  const Case folders[] = {{"Shared", true}, {"self/YAML", true}, {"Graphics", false}, {"self/..", false}};
  for (const Case& c : folders) {
    Fixture f;
    auto listed = list_project_files(f.project, c.relative);
    if (c.allowed) {
      EXPECT_TRUE(listed.ok() && !listed->empty()) << c.relative;
    } else {
      EXPECT_EQ(listed.ok() ? "listed" : listed.error(),
                std::string("Refusing a path outside the project folder: ") + c.relative);
    }
  }
}

// A pipe, a device or a socket where a file should be: a clear error, not a wait.
TEST(SpecialFiles, ReadsAndPacksAnswerAtOnce) {
  TempFolder root;
  const fs::path project = root.folder("Game");
  root.file("Game/Game.rvproj2");
  // The manifest names 0001_Main.rb, which is what makes a pack of "Scripts" open that file
  // further down.
  root.file("Game/YAML/Scripts.yaml", "---\n- {id: 1, name: Main, filename: 0001_Main.rb}\n");
  root.folder("Game/Scripts");
  // A plain blocking open of a pipe for reading waits until some process opens it for writing, and
  // here none does.
  ASSERT_EQ(::mkfifo((project / "YAML/Actors.yaml").c_str(), 0644), 0);
  // Reading /dev/zero never reaches an end, so a read that followed this link would not finish by
  // itself.
  root.link("Game/YAML/Zero.yaml", "/dev/zero");
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socket_path = (project / "YAML/Socket.yaml").string();
  // The path is copied into a fixed array. The strict "less than" leaves at least one byte over,
  // which is still zero from the `{}` above and ends the string.
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  socket_path.copy(address.sun_path, socket_path.size());
  // Binding creates the socket's entry in the YAML folder. Nothing listens on it; the test only
  // needs the entry to exist.
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  FakeDesktop desktop;
  const HostEnvironment host = testing::environment();
  // Adds the project path to the arguments and folds the answer into one string: "ok: " and the
  // JSON on success, the bare error text otherwise. One comparison then covers both outcome and
  // wording.
  const auto call = [&](std::string_view name, nlohmann::json args) {
    args["projectPath"] = project.string();
    auto answer = handle_command(name, CommandPayload{args}, desktop, host);
    return answer.ok() ? "ok: " + answer->dump() : answer.error();
  };
  ::alarm(20);  // a read that waits ends the test instead of hanging it
  struct Case {
    const char* file;
    const char* read_error;  // after "Failed to read <path>: "
  };
  // The two kinds fail in different ways. Opening a socket's entry is an error of the system
  // itself, number 6 on Linux, so the system's text is expected; the pipe gets a text of the
  // program's own.
  const Case cases[] = {
      {"YAML/Actors.yaml", "not a regular file"},
      {"YAML/Socket.yaml", "No such device or address (os error 6)"},
  };
  for (const Case& c : cases) {
    const std::string full = (project / c.file).string();
    EXPECT_EQ(call("read_project_file", {{"relativePath", c.file}}), "Failed to read " + full + ": " + c.read_error);
    // The same failure is worded differently by the two commands: read_project_file puts "Failed
    // to read" and the full path in front, read_file_base64 answers the reason alone.
    EXPECT_EQ(call("read_file_base64", {{"relativePath", c.file}}), c.read_error);
  }
  // A link to a device outside the project is refused before anything is opened.
  EXPECT_EQ(call("read_project_file", {{"relativePath", "YAML/Zero.yaml"}}),
            "Refusing a path outside the project folder: YAML/Zero.yaml");

  // Packing reads the scripts the manifest names: a pipe is no file, a device outside is refused.
  const fs::path main = project / "Scripts/0001_Main.rb";
  // Each pair gives what to put in the script's place and the exact error of the pack. "fifo" is
  // only a marker for mkfifo; any other value is used as a link target.
  const std::pair<const char*, std::string> scripts[] = {
      {"fifo", "Failed to read " + main.string() + ": not a regular file"},
      {"/dev/zero", "Refusing a path outside the project folder: Scripts/0001_Main.rb"},
  };
  for (const auto& [script, error] : scripts) {
    // Clears the place for the next kind. On the first round nothing is there, which remove()
    // accepts; on the second it removes the pipe. It never follows a link, so a device behind one
    // would be untouched.
    fs::remove(main);
    if (std::string_view(script) == "fifo") {
      ASSERT_EQ(::mkfifo(main.c_str(), 0644), 0);
    } else {
      fs::create_symlink(script, main);
    }
    EXPECT_EQ(call("run_rvpacker", {{"action", "pack"}, {"database", "Scripts"}}), error);
    // A refused pack must not leave a data file behind, not even a partial one.
    EXPECT_FALSE(fs::exists(project / "Data/Scripts.rvdata2"));
  }
  // The next command is answered as usual.
  EXPECT_EQ(call("check_mkxp_config_exists", nlohmann::json::object()), "ok: false");
  ::alarm(0);
  ::close(sock);
}

// Everything under `root` but the project: each entry with its kind and contents.
std::map<std::string, std::string> outside_snapshot(const fs::path& root) {
  // Keyed by path relative to `root`, so two snapshots compare equal whatever order the folder was
  // walked in.
  std::map<std::string, std::string> seen;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string relative = fs::relative(it->path(), root).string();
    if (relative == "Game" || relative.starts_with("Game/")) {
      // Stops the walk from entering the project, whose contents are meant to change during the
      // tests. Comparing with "Game/" and its slash keeps a neighbour such as "Game2" in the
      // snapshot.
      if (relative == "Game") it.disable_recursion_pending();
      continue;
    }
    // Links must be tested first, because is_directory() follows them and would record a link to a
    // folder as a folder. The target is recorded as text, and the walk does not descend into
    // linked folders by default, so nothing is seen twice.
    if (it->is_symlink()) {
      seen[relative] = "link " + fs::read_symlink(it->path()).string();
    } else if (it->is_directory()) {
      seen[relative] = "folder";
    } else {
      seen[relative] = "file " + read_text(it->path());
    }
  }
  return seen;
}

// A small VX Ace project with data, YAML and scripts, beside the user's own files.
struct GameBesideUserFiles {
  // The three members depend on each other in this order: `project` and `outside` are created
  // through `root`, and the constructor body then fills both.
  TempFolder root;
  fs::path project = root.folder("Game");
  fs::path outside = root.folder("Elsewhere");

  GameBesideUserFiles() {
    root.file("Game/Game.rvproj2");
    root.file("Game/YAML/Actors.yaml", "---\n- \n- Ralph\n");
    root.file("Game/YAML/Map001.yaml", "--- !ruby/object:RPG::Map\nnote: town\nevents: {}\n");
    root.file("Game/YAML/Map002.yaml", "--- !ruby/object:RPG::Map\nnote: cave\nevents: {}\n");
    root.file("Game/YAML/Scripts.yaml",
              "---\n- id: 1\n  name: Main\n  filename: 0001_Main.rb\n- id: 2\n  name: Extra\n  filename: "
              "0002_Extra.rb\n");
    root.file("Game/Scripts/0001_Main.rb", "p :main\n");
    root.file("Game/Scripts/0002_Extra.rb", "p :extra\n");
    root.file("Game/Graphics/Characters/Actor1.png", "picture");
    // Packs once so that Data holds real files before a layout moves, links or copies them, and so
    // that a later unpack has something to restore the texts from. ASSERT macros cannot be used in
    // a constructor, so a failure is recorded and the test goes on.
    auto packed = rvpacker::pack_project(project, std::nullopt);
    EXPECT_TRUE(packed.ok()) << packed.error();
    root.file("Elsewhere/bashrc", "the user's shell settings");
    root.file("Elsewhere/folder/Actors.yaml", "the user's notes");
    root.file("Elsewhere/folder/0001_Main.rb", "the user's script");
  }

  // Moves a folder of the game outside and leaves a link to it in its place.
  void move_out(const std::string& folder) const {
    // move_out("YAML") turns Game/YAML into Elsewhere/YAML with a link at the old place. The moved
    // files then count as outside, so the snapshot to compare with must be taken after this.
    fs::rename(project / folder, outside / folder);
    fs::create_symlink(outside / folder, project / folder);
  }
  void replace_by_link(const std::string& relative, const fs::path& target) const {
    // Removes a file or a whole folder, and a link without its target. A relative `target` is
    // resolved from the folder holding the link: "../../Elsewhere/bashrc" in Game/Scripts climbs
    // to "Game", then to the root, then into "Elsewhere".
    fs::remove_all(project / relative);
    fs::create_symlink(target, project / relative);
  }
  // A second file whose name differs from `relative`'s only in letter case.
  void case_twin(const std::string& relative, const std::string& twin) const {
    // Needs a file system that tells letter cases apart. Elsewhere the twin would be the same
    // file, and copy_file() throws when the destination exists.
    fs::copy_file(project / relative, project / twin);
  }

  // Builds a new desktop for each call, so that calls influence each other only through the files
  // on disk.
  std::string call(std::string_view name, nlohmann::json args) const {
    FakeDesktop desktop;
    args["projectPath"] = project.string();
    auto answer = handle_command(name, CommandPayload{args}, desktop, testing::environment());
    return answer.ok() ? "ok: " + answer->dump() : answer.error();
  }
};

// Every command that takes a path, and the conversion, against links that lead out of
// the project at every level they touch: nothing outside changes, and the ones that meet
// the link answer the refusal. Links between the project's own files and names that differ
// only in letter case lose no file's data.
TEST(HostileLayouts, NothingOutsideTheProjectIsReadOrWritten) {
  using Setup = std::function<void(const GameBesideUserFiles&)>;
  using Check = std::function<void(const GameBesideUserFiles&, const std::string& where)>;
  // One row of the table: a change to the project, then what the calls must answer. The names in
  // `refusing` and `answers` are looked up by the names in `calls` and must be spelled alike. A
  // call in neither has its answer left open, but still may not change anything outside.
  struct Layout {
    const char* name;
    Setup setup;
    std::string target;                               // the path read, written and Base64-read
    std::set<std::string> refusing;                   // the calls that must answer the refusal
    std::map<std::string, std::string> answers = {};  // calls whose answer must begin so
    Check check = nullptr;                            // the project once every call was made
  };
  // The file must be a file of its own, not a link, and contain `text`. Only a part is searched
  // for, so the check does not depend on how the converter lays out the rest.
  const auto file_holds = [](const GameBesideUserFiles& g, const std::string& relative, const std::string& text,
                             const std::string& where) {
    EXPECT_FALSE(fs::is_symlink(g.project / relative)) << where;
    EXPECT_NE(read_text(g.project / relative).find(text), std::string::npos) << relative << ", " << where;
  };
  const std::string one_file = " into one file, ";
  const std::set<std::string> target_calls = {"read", "write", "base64"};
  // Adds the three calls that use the row's `target` to the given ones. `calls` is taken by value,
  // so the row's own set is extended and `target_calls` stays as it is.
  const auto with = [&](std::set<std::string> calls) {
    calls.insert(target_calls.begin(), target_calls.end());
    return calls;
  };
  // Which calls refuse follows from the files they touch. With YAML outside, even "pack Scripts"
  // refuses, since the script manifest lies there; with only Actors.yaml outside, "pack Scripts"
  // is not in the set. With Data outside every pack refuses, as its result would go there. The
  // later rows keep their links or twins inside the project and check that no two files are merged
  // into one.
  const Layout layouts[] = {
      {"script file linked to an outside file",
       [](const auto& g) { g.replace_by_link("Scripts/0001_Main.rb", "../../Elsewhere/bashrc"); },
       "Scripts/0001_Main.rb", with({"unpack", "pack", "pack Scripts"})},
      {"script file linked to a missing outside file",
       [](const auto& g) { g.replace_by_link("Scripts/0001_Main.rb", "../../Elsewhere/new.rb"); },
       "Scripts/0001_Main.rb", with({"unpack", "pack", "pack Scripts"})},
      {"YAML linked to an outside folder", [](const auto& g) { g.move_out("YAML"); }, "YAML/Actors.yaml",
       with({"unpack", "pack", "pack Scripts", "pack Actors", "list_yaml_files"})},
      {"Scripts linked to an outside folder", [](const auto& g) { g.move_out("Scripts"); }, "Scripts/0001_Main.rb",
       with({"unpack", "pack", "pack Scripts", "list_script_files"})},
      {"Data linked to an outside folder", [](const auto& g) { g.move_out("Data"); }, "Data/Actors.rvdata2",
       with({"unpack", "pack", "pack Scripts", "pack Actors"})},
      {"YAML file linked to an outside file",
       [](const auto& g) { g.replace_by_link("YAML/Actors.yaml", g.outside / "folder/Actors.yaml"); },
       "YAML/Actors.yaml", with({"unpack", "pack", "pack Actors"})},
      {"YAML file reaching outside through a chain of links",
       [](const auto& g) {
         // The chain runs from YAML/Actors.yaml to Game/hop, and from there through "Scripts/..",
         // which is "Game" again, and one more ".." to the root, then into "Elsewhere". The first
         // link alone stays inside, so checking one step would not be enough.
         g.replace_by_link("YAML/Actors.yaml", "../hop");
         fs::create_symlink("Scripts/../../Elsewhere/folder/Actors.yaml", g.project / "hop");
       },
       "YAML/Actors.yaml", with({"unpack", "pack", "pack Actors"})},
      {"YAML file linked outside through the process's root",
       [](const auto& g) { g.replace_by_link("YAML/Actors.yaml", "/proc/self/root" / g.outside / "bashrc"); },
       "YAML/Actors.yaml", with({"unpack", "pack", "pack Actors"})},
      {"data file linked to an outside file",
       [](const auto& g) { g.replace_by_link("Data/Actors.rvdata2", g.outside / "bashrc"); }, "Data/Actors.rvdata2",
       with({"unpack", "pack", "pack Actors"})},
      {"sync record linked to an outside file",
       [](const auto& g) { g.replace_by_link(".velk-sync.json", g.outside / "bashrc"); }, ".velk-sync.json",
       with({"dismiss_project_sync"})},
      {"asset folder linked to an outside folder",
       [](const auto& g) {
         // Makes the listed folder exist behind the link. The call then meets a real outside
         // folder, not a missing one, for which list_project_files answers an empty list.
         fs::create_directories(g.outside / "folder/Characters");
         g.replace_by_link("Graphics", g.outside / "folder");
       },
       "Graphics/Characters/Actor1.png", with({"list_project_files"})},
      {"map file linked to another map file",
       [](const auto& g) { g.replace_by_link("YAML/Map002.yaml", "Map001.yaml"); },
       "YAML/Map001.yaml",
       {},
       {{"unpack", "ok: \"Successfully unpacked 4 data files"}, {"pack", "ok: \"Successfully packed 4 files"}},
       [&](const auto& g, const auto& where) {
         // By now "write" has put "hostile" into Map001.yaml and "unpack" has restored both maps
         // from Data. Had the unpack written Map002 through its link, both maps would have gone
         // into Map001.yaml and one text would be lost.
         file_holds(g, "YAML/Map001.yaml", "town", where);
         file_holds(g, "YAML/Map002.yaml", "cave", where);
       }},
      {"script file linked to another script file",
       [](const auto& g) { g.replace_by_link("Scripts/0002_Extra.rb", "0001_Main.rb"); },
       "Scripts/0001_Main.rb",
       {},
       {{"unpack", "ok: "}, {"pack", "ok: "}},
       [&](const auto& g, const auto& where) {
         // The same for scripts: 0002_Extra.rb began as a link to 0001_Main.rb, and after the
         // unpack each must hold its own code.
         file_holds(g, "Scripts/0001_Main.rb", ":main", where);
         file_holds(g, "Scripts/0002_Extra.rb", ":extra", where);
       }},
      {"YAML files whose names differ only in letter case",
       [](const auto& g) { g.case_twin("YAML/Actors.yaml", "YAML/actors.yaml"); },
       "YAML/actors.yaml",
       {},
       {{"pack", "Refusing to pack YAML/Actors.yaml and YAML/actors.yaml" + one_file + "Data/Actors.rvdata2: "}},
       [](const auto& g, const auto& where) { EXPECT_FALSE(fs::exists(g.project / "Data/actors.rvdata2")) << where; }},
      {"data files whose names differ only in letter case",
       [](const auto& g) { g.case_twin("Data/Actors.rvdata2", "Data/actors.rvdata2"); },
       "YAML/Actors.yaml",
       {},
       {{"unpack", "Refusing to unpack Data/Actors.rvdata2 and Data/actors.rvdata2" + one_file + "YAML/Actors.yaml: "}},
       [](const auto& g, const auto& where) { EXPECT_FALSE(fs::exists(g.project / "YAML/actors.yaml")) << where; }},
  };
  using Call = std::function<std::string(const GameBesideUserFiles&, const std::string& target)>;
  // Makes a call out of an action and an optional database; without a database the whole project
  // is converted. The arguments are captured by value because the returned function outlives them.
  const auto convert = [](std::string action, std::optional<std::string> database) -> Call {
    return [=](const GameBesideUserFiles& g, const std::string&) {
      nlohmann::json args = {{"action", action}};
      if (database) args["database"] = *database;
      return g.call("run_rvpacker", args);
    };
  };
  // The calls run in this order on one project, so each sees what the earlier ones left. "write"
  // comes before the conversions, and "unpack" before the packs: in rows where the target is a
  // writable YAML file or script, a successful unpack replaces "hostile" with the text from Data
  // before anything is packed.
  const std::pair<std::string, Call> calls[] = {
      {"read",
       [](const auto& g, const auto& t) {
         return g.call("read_project_file", {{"relativePath", t}});
       }},
      {"write",
       [](const auto& g, const auto& t) {
         return g.call("write_project_file", {{"relativePath", t}, {"content", "hostile"}});
       }},
      {"base64",
       [](const auto& g, const auto& t) {
         return g.call("read_file_base64", {{"relativePath", t}});
       }},
      {"list_yaml_files", [](const auto& g, const auto&) { return g.call("list_yaml_files", {}); }},
      {"list_script_files", [](const auto& g, const auto&) { return g.call("list_script_files", {}); }},
      {"list_project_files",
       [](const auto& g, const auto&) {
         return g.call("list_project_files", {{"subDir", "Graphics/Characters"}});
       }},
      {"check_project_sync", [](const auto& g, const auto&) { return g.call("check_project_sync", {}); }},
      {"dismiss_project_sync", [](const auto& g, const auto&) { return g.call("dismiss_project_sync", {}); }},
      {"unpack", convert("unpack", std::nullopt)},
      {"pack", convert("pack", std::nullopt)},
      {"pack Scripts", convert("pack", "Scripts")},
      {"pack Actors", convert("pack", "Actors")},
  };
  for (const Layout& layout : layouts) {
    GameBesideUserFiles game;
    layout.setup(game);
    // Taken after the setup, since several setups move files outside or create folders there.
    const auto before = outside_snapshot(game.root.path());
    bool packed = false;
    for (const auto& [name, call] : calls) {
      const std::string answer = call(game, layout.target);
      const std::string where = std::string(layout.name) + ", " + name + ": " + answer;
      if (layout.refusing.contains(name)) {
        EXPECT_TRUE(answer.starts_with("Refusing a path outside the project folder: ")) << where;
      }
      // Only the beginning is compared, so a row can stop before the part of a message it does not
      // care about, as the refusals to merge two files do after the target's name.
      if (auto expected = layout.answers.find(name); expected != layout.answers.end()) {
        EXPECT_TRUE(answer.starts_with(expected->second)) << where;
      }
      // Remembers whether at least one pack succeeded. Only then is Data loaded in Ruby below.
      packed = packed || (name.starts_with("pack") && answer.starts_with("ok: "));
      // Compared after each single call, so a failure names the call that caused the change.
      EXPECT_EQ(outside_snapshot(game.root.path()), before) << where;
    }
    if (layout.check) layout.check(game, layout.name);
    if (packed) expect_ruby_loads(game.project / "Data", layout.name);
  }
}

// Links that stay inside the project keep working for the conversion too.
TEST(HostileLayouts, LinksInsideTheProjectConvert) {
  using Setup = std::function<void(const GameBesideUserFiles&)>;
  // The counterpart of the refusals: in each row real content moves elsewhere within the project
  // and a link takes its old place. The links are relative to a folder, relative through "..", and
  // absolute, and all three must count as inside.
  const std::pair<const char*, Setup> layouts[] = {
      {"Scripts linked to a folder inside",
       [](const auto& g) {
         fs::create_directories(g.project / "Shared");
         fs::rename(g.project / "Scripts", g.project / "Shared/Scripts");
         fs::create_symlink("Shared/Scripts", g.project / "Scripts");
       }},
      {"YAML file linked to a file inside",
       [](const auto& g) {
         fs::rename(g.project / "YAML/Actors.yaml", g.project / "Actors.yaml");
         fs::create_symlink("../Actors.yaml", g.project / "YAML/Actors.yaml");
       }},
      {"Data linked by its absolute path inside",
       [](const auto& g) {
         fs::rename(g.project / "Data", g.project / "Packed");
         fs::create_symlink(g.project / "Packed", g.project / "Data");
       }},
  };
  for (const auto& [name, setup] : layouts) {
    GameBesideUserFiles game;
    setup(game);
    const auto before = outside_snapshot(game.root.path());
    // The 4 are Actors, Map001, Map002 and the scripts, packed by the constructor of the game.
    // Unpacking first proves that Data is read and the texts are written through the links; the
    // pack then goes the other way.
    EXPECT_EQ(game.call("run_rvpacker", {{"action", "unpack"}}),
              "ok: \"Successfully unpacked 4 data files to YAML & Scripts\"")
        << name;
    EXPECT_EQ(game.call("run_rvpacker", {{"action", "pack"}}),
              "ok: \"Successfully packed 4 files to Data/ (*.rvdata2)\"")
        << name;
    expect_ruby_loads(game.project / "Data", name);
    // The file began with an empty first item. The explicit "null" shows that the unpack really
    // rewrote it from the data and did not leave the old text in place.
    EXPECT_EQ(read_text(game.project / "YAML/Actors.yaml"), "---\n- null\n- Ralph\n") << name;
    EXPECT_EQ(outside_snapshot(game.root.path()), before) << name;
  }
}

// A local process swaps a real folder of the project with a link to an outside folder as
// fast as it can while the commands run: no read returns the outside file, no write or
// conversion changes anything outside or leaves a temporary file there.
TEST(HostileLayouts, ASwappedLinkNeverLeadsOut) {
  TempFolder root;
  const fs::path project = root.folder("Game");
  root.file("Game/Game.rvproj2");
  root.file("Game/YAML/Actors.yaml", "---\n- \n- Ralph\n");
  root.file("Game/Data/Items.rvdata2", std::string("\x04\x08[\x06I\"\x06x\x06:\x06ET", 12));
  // Bears the name the commands ask for, so a read that slips through the swapped link finds a
  // file, and its text gives it away.
  root.file("Elsewhere/Actors.yaml", "outside");
  root.file("Elsewhere/Items.rvdata2", "outside");
  // The link that trades places with the real YAML folder. Both lie in "Game", which the snapshot
  // skips, so the swapping itself never shows up as a change.
  root.link("Game/Swap", root / "Elsewhere");
  const auto before = outside_snapshot(root.path());

  std::atomic<bool> done = false;
  // RENAME_EXCHANGE, a Linux call, swaps the two names in one step. "YAML" is therefore never
  // absent: at any moment it is either the real folder or the link, and the change can fall
  // between a command's check of a path and its use.
  std::thread swapper([&] {
    const std::string a = (project / "YAML").string(), b = (project / "Swap").string();
    while (!done) ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE);
  });
  FakeDesktop desktop;
  const HostEnvironment host = testing::environment();
  const auto call = [&](std::string_view name, nlohmann::json args) {
    args["projectPath"] = project.string();
    auto answer = handle_command(name, CommandPayload{args}, desktop, host);
    return answer.ok() ? answer->dump() : answer.error();
  };
  for (int attempt = 0; attempt < 300; ++attempt) {
    // A refusal or another error is a fine answer while the folder is being swapped; the only
    // wrong one is the outside file's text. The answer is JSON, hence the quotes within the
    // string.
    EXPECT_NE(call("read_project_file", {{"relativePath", "YAML/Actors.yaml"}}), "\"outside\"");
    EXPECT_NE(call("read_file_base64", {{"relativePath", "YAML/Actors.yaml"}}), "\"b3V0c2lkZQ==\"");
    (void)call("write_project_file", {{"relativePath", "YAML/Actors.yaml"}, {"content", "written"}});
    EXPECT_EQ(call("list_project_files", {{"subDir", "YAML"}}).find("Items"), std::string::npos);
    // The conversions run on every tenth round, 30 times in 300, and the cheaper calls on each.
    if (attempt % 10 == 0) {
      (void)call("run_rvpacker", {{"action", "unpack"}});
      (void)call("run_rvpacker", {{"action", "pack"}, {"database", "Actors"}});
    }
  }
  // The flag must be set before join(), or the thread would loop on and join() would never return.
  done = true;
  swapper.join();
  // Compared once the swapping has stopped. A file left over in "Elsewhere", such as a temporary
  // one, would be an extra entry and fail this.
  EXPECT_EQ(outside_snapshot(root.path()), before);
}

}  // namespace
}  // namespace velk::commands
