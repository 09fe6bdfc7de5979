// Projects from elsewhere may hold links that lead out of the project and files that are
// not files: the path commands stay inside the project and answer at once.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "lib/commands/command_handler.h"
#include "lib/commands/file_commands.h"
#include "lib/commands/listings.h"
#include "lib/commands/test_support.h"

namespace velk::commands {
namespace {

namespace fs = std::filesystem;
using testing::FakeDesktop;
using testing::read_text;
using testing::TempFolder;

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

TEST(PathConfinement, LinksMayNotLeadOutOfTheProject) {
  struct Case {
    const char* relative;
    bool allowed;
  };
  const Case files[] = {
      {"YAML/Actors.yaml", true},     {"Shared/System.yaml", true}, {"self/YAML/System.yaml", true},
      {"self/../escaped.txt", false}, {"YAML/Map001.yaml", false},  {"Graphics/profile", false},
      {"Graphics/new.png", false},    {"YAML/Map002.yaml", false},
  };
  for (const Case& c : files) {
    Fixture f;
    const std::string refusal = std::string("Refusing a path outside the project folder: ") + c.relative;
    auto read = read_project_file(f.project, c.relative);
    auto base64 = read_file_base64(f.project, c.relative);
    auto written = write_project_file(f.project, c.relative, "written");
    if (c.allowed) {
      EXPECT_TRUE(read.ok()) << c.relative << ": " << read.error();
      EXPECT_TRUE(base64.ok()) << c.relative;
      EXPECT_TRUE(written.ok()) << c.relative << ": " << written.error();
      EXPECT_EQ(read_text(f.project / "YAML/System.yaml"), "written") << c.relative;
    } else {
      EXPECT_EQ(read.ok() ? "read" : read.error(), refusal);
      EXPECT_EQ(base64.ok() ? "read" : base64.error(), refusal);
      EXPECT_EQ(written.ok() ? "written" : written.error(), refusal);
    }
    // On disk: the links are still links and nothing outside the project changed.
    EXPECT_TRUE(fs::is_symlink(f.project / "YAML/Actors.yaml"));
    EXPECT_EQ(read_text(f.outside / "profile"), "the user's own file") << c.relative;
    EXPECT_FALSE(fs::exists(f.outside / "new.yaml")) << c.relative;
    EXPECT_FALSE(fs::exists(f.outside / "new.png")) << c.relative;
    EXPECT_FALSE(fs::exists(f.root.path() / "escaped.txt")) << c.relative;
  }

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
  root.file("Game/YAML/Scripts.yaml", "---\n- {id: 1, name: Main, filename: 0001_Main.rb}\n");
  root.folder("Game/Scripts");
  ASSERT_EQ(::mkfifo((project / "YAML/Actors.yaml").c_str(), 0644), 0);
  root.link("Game/YAML/Zero.yaml", "/dev/zero");
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socket_path = (project / "YAML/Socket.yaml").string();
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  socket_path.copy(address.sun_path, socket_path.size());
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  FakeDesktop desktop;
  const HostEnvironment host = testing::environment();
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
  const Case cases[] = {
      {"YAML/Actors.yaml", "not a regular file"},
      {"YAML/Socket.yaml", "No such device or address (os error 6)"},
  };
  for (const Case& c : cases) {
    const std::string full = (project / c.file).string();
    EXPECT_EQ(call("read_project_file", {{"relativePath", c.file}}), "Failed to read " + full + ": " + c.read_error);
    EXPECT_EQ(call("read_file_base64", {{"relativePath", c.file}}), c.read_error);
  }
  // A link to a device outside the project is refused before anything is opened.
  EXPECT_EQ(call("read_project_file", {{"relativePath", "YAML/Zero.yaml"}}),
            "Refusing a path outside the project folder: YAML/Zero.yaml");

  // Packing reads the scripts the manifest names: a pipe is no file, a device outside is refused.
  const fs::path main = project / "Scripts/0001_Main.rb";
  const std::pair<const char*, std::string> scripts[] = {
      {"fifo", "Failed to read " + main.string() + ": not a regular file"},
      {"/dev/zero", "Refusing a path outside the project folder: Scripts/0001_Main.rb"},
  };
  for (const auto& [script, error] : scripts) {
    fs::remove(main);
    if (std::string_view(script) == "fifo") {
      ASSERT_EQ(::mkfifo(main.c_str(), 0644), 0);
    } else {
      fs::create_symlink(script, main);
    }
    EXPECT_EQ(call("run_rvpacker", {{"action", "pack"}, {"database", "Scripts"}}), error);
    EXPECT_FALSE(fs::exists(project / "Data/Scripts.rvdata2"));
  }
  // The next command is answered as usual.
  EXPECT_EQ(call("check_mkxp_config_exists", nlohmann::json::object()), "ok: false");
  ::alarm(0);
  ::close(sock);
}

}  // namespace
}  // namespace velk::commands
