#include "base/confined_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "base/staged_files.h"

namespace velk::confined {
namespace {

namespace fs = std::filesystem;

class Folder {
 public:
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "velk-confined-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    root_ = fs::canonical(pattern);
  }
  ~Folder() { fs::remove_all(root_); }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  const fs::path& path() const { return root_; }
  fs::path operator/(const fs::path& relative) const { return root_ / relative; }
  void file(const fs::path& relative, const std::string& text) const {
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative, std::ios::binary) << text;
  }
  void link(const fs::path& relative, const fs::path& target) const {
    fs::create_directories((root_ / relative).parent_path());
    fs::create_symlink(target, root_ / relative);
  }
  std::string read(const fs::path& relative) const {
    std::ifstream in(root_ / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  fs::path root_;
};

// A project with links that stay inside it and links that lead out, at several levels.
struct Layout {
  Folder root;
  fs::path game = root / "Game";

  Layout() {
    root.file("Game/YAML/System.yaml", "system");
    root.file("Elsewhere/secret", "secret");
    root.link("Game/YAML/Actors.yaml", "System.yaml");
    root.link("Game/Shared", "YAML");
    root.link("Game/self", ".");
    root.link("Game/Absolute", game / "YAML");
    root.link("Game/hop1", "hop2");
    root.link("Game/hop2", "YAML/System.yaml");
    root.link("Game/Inside", "YAML/Created.yaml");  // dangling, inside
    root.link("Game/YAML/Out", "../../Elsewhere/secret");
    root.link("Game/YAML/Deep", "../Shared/../../Elsewhere/secret");  // climbs out through a linked folder
    root.link("Game/chain", "YAML/Out");
    root.link("Game/Graphics", root / "Elsewhere");
    root.link("Game/Dangling", "../Elsewhere/none");
    root.link("Game/Loop", "Loop");
  }
};

constexpr Lookup kLookups[] = {Lookup::KernelFirst, Lookup::WalkOnly};

std::string describe(const Access<std::string>& read, std::string_view relative) {
  if (read) return *read;
  if (read.error().is_outside()) return "outside";
  if (read.error().is_missing()) return "missing";
  return read.error().reason(relative);
}

TEST(ConfinedFiles, ReadsFollowLinksInsideAndRefuseTheWayOut) {
  const std::pair<const char*, const char*> cases[] = {
      {"YAML/System.yaml", "system"},
      {"YAML/Actors.yaml", "system"},
      {"Shared/System.yaml", "system"},
      {"self/self/YAML/System.yaml", "system"},
      {"Absolute/System.yaml", "system"},
      {"hop1", "system"},
      {"Shared/../YAML/./System.yaml", "system"},
      {"YAML//System.yaml", "system"},
      {"yaml/SYSTEM.yaml", "system"},
      {"YAML/Out", "outside"},
      {"YAML/Deep", "outside"},
      {"chain", "outside"},
      {"Graphics/secret", "outside"},
      {"Dangling", "outside"},
      {"../Elsewhere/secret", "outside"},
      {"self/../Elsewhere/secret", "outside"},
      {"/etc/hostname", "outside"},
      {"YAML/None.yaml", "missing"},
      {"YAML/System.yaml/x", "missing"},
      {"Inside", "missing"},
      {"Loop", "Too many levels of symbolic links (os error 40)"},
      {"YAML", "Is a directory (os error 21)"},
  };
  Layout layout;
  for (Lookup lookup : kLookups) {
    auto project = ProjectFolder::open(layout.game, lookup);
    ASSERT_TRUE(project.ok());
    for (const auto& [relative, expected] : cases) {
      EXPECT_EQ(describe(project->read_file(relative), relative), expected)
          << relative << (lookup == Lookup::WalkOnly ? " (walk)" : "");
    }
  }
}

TEST(ConfinedFiles, ListingsStayInside) {
  Layout layout;
  for (Lookup lookup : kLookups) {
    auto project = ProjectFolder::open(layout.game, lookup);
    ASSERT_TRUE(project.ok());
    for (const char* folder : {"Shared", "Absolute", "self/YAML", "yaml"}) {
      auto entries = project->list(folder);
      ASSERT_TRUE(entries.ok()) << folder;
      std::map<std::string, std::string> seen;
      for (const FolderEntry& entry : *entries) {
        seen[entry.name] = entry.status ? (S_ISREG(entry.status->st_mode) ? "file" : "other")
                                        : (entry.status.error().is_outside() ? "outside" : "missing");
      }
      const std::map<std::string, std::string> expected = {
          {"System.yaml", "file"}, {"Actors.yaml", "file"}, {"Out", "outside"}, {"Deep", "outside"}};
      EXPECT_EQ(seen, expected) << folder;
    }
    for (const char* folder : {"Graphics", "self/..", "chain"}) {
      auto entries = project->list(folder);
      ASSERT_FALSE(entries.ok()) << folder;
      EXPECT_TRUE(entries.error().is_outside()) << folder;
    }
  }
}

TEST(ConfinedFiles, OtherLetterCases) {
  struct Case {
    std::vector<const char*> present;
    const char* asked;
    const char* answered;  // the file whose text comes back; empty: missing
  };
  const Case cases[] = {
      {{"Graphics/System/Iconset.png"}, "Graphics/System/IconSet.png", "Graphics/System/Iconset.png"},
      {{"graphics/system/iconset.png"}, "Graphics/System/IconSet.png", "graphics/system/iconset.png"},
      {{"a/Actor1.png", "a/actor1.png"}, "a/actor1.png", "a/actor1.png"},
      {{"a/actor1.png", "a/ACTOR1.png", "a/Actor1.png"}, "a/aCtOr1.png", "a/ACTOR1.png"},
      {{"a/Über.png"}, "a/über.PNG", "a/Über.png"},
      {{"a/Actor1.png"}, "a/Actor2.png", ""},
  };
  for (Lookup lookup : kLookups) {
    for (const Case& c : cases) {
      Folder project;
      for (const char* name : c.present) project.file(name, name);
      auto opened = ProjectFolder::open(project.path(), lookup);
      ASSERT_TRUE(opened.ok());
      auto read = opened->read_file(c.asked);
      EXPECT_EQ(read ? *read : std::string(), c.answered) << c.asked;
    }
  }
}

TEST(ConfinedFiles, WritesLandInsideOrNowhere) {
  struct Case {
    const char* relative;
    const char* lands_in;  // where the bytes end up; empty: refused
  };
  // A link at the written place itself is replaced by the file, never written through.
  const Case cases[] = {
      {"YAML/Actors.yaml", "YAML/Actors.yaml"},
      {"Absolute/New.yaml", "YAML/New.yaml"},
      {"Inside", "Inside"},
      {"yaml/SYSTEM.yaml", "YAML/System.yaml"},
      {"hop1", "hop1"},
      {"YAML/Out", ""},
      {"YAML/Deep", ""},
      {"chain", ""},
      {"Dangling", ""},
      {"Graphics/secret", ""},
      {"Graphics/new", ""},
      {"self/../escaped", ""},
  };
  for (Lookup lookup : kLookups) {
    for (const Case& c : cases) {
      Layout layout;
      auto project = ProjectFolder::open(layout.game, lookup);
      ASSERT_TRUE(project.ok());
      auto written = replace_file(*project, c.relative, "written", Durability::Flushed);
      if (*c.lands_in) {
        ASSERT_TRUE(written.ok()) << c.relative << ": " << written.error().reason(c.relative);
        EXPECT_EQ(layout.root.read(fs::path("Game") / c.lands_in), "written") << c.relative;
        EXPECT_FALSE(fs::is_symlink(layout.game / c.lands_in)) << c.relative;
      } else {
        ASSERT_FALSE(written.ok()) << c.relative;
        EXPECT_TRUE(written.error().is_outside()) << c.relative;
      }
      if (std::string_view(c.lands_in) != "YAML/System.yaml") {
        EXPECT_EQ(layout.root.read("Game/YAML/System.yaml"), "system") << c.relative;
      }
      if (std::string_view(c.relative) != "YAML/Actors.yaml") {
        EXPECT_TRUE(fs::is_symlink(layout.game / "YAML/Actors.yaml")) << c.relative;
      }
      EXPECT_EQ(layout.root.read("Elsewhere/secret"), "secret") << c.relative;
      EXPECT_EQ(std::distance(fs::directory_iterator(layout.root / "Elsewhere"), fs::directory_iterator()), 1)
          << c.relative;
      EXPECT_FALSE(fs::exists(layout.root / "escaped")) << c.relative;
    }
  }
}

TEST(ConfinedFiles, CreatesFoldersInside) {
  struct Case {
    const char* relative;
    const char* made;  // the folder that then exists; empty: refused
    int errnum = 0;    // the failure, for a refusal that is not about leaving
  };
  const Case cases[] = {
      {"Scripts/Sub", "Scripts/Sub"},     {"yaml/New", "YAML/New"}, {"Shared/Linked", "YAML/Linked"},
      {"YAML/System.yaml/x", "", EEXIST}, {"Graphics/x", ""},       {"Scripts/../../x", ""},
  };
  for (Lookup lookup : kLookups) {
    for (const Case& c : cases) {
      Layout layout;
      auto project = ProjectFolder::open(layout.game, lookup);
      ASSERT_TRUE(project.ok());
      auto made = project->create_folders(c.relative);
      if (*c.made) {
        EXPECT_TRUE(made.ok()) << c.relative;
        EXPECT_TRUE(fs::is_directory(layout.game / c.made)) << c.relative;
      } else {
        ASSERT_FALSE(made.ok()) << c.relative;
        EXPECT_EQ(made.error().is_outside(), c.errnum == 0) << c.relative;
        EXPECT_EQ(made.error().errnum(), c.errnum) << c.relative;
      }
      EXPECT_FALSE(fs::exists(layout.root / "Elsewhere/x")) << c.relative;
      EXPECT_FALSE(fs::exists(layout.root / "x")) << c.relative;
      // A path refused by its text alone makes nothing on the way.
      if (std::string_view(c.relative).starts_with("Scripts/..")) {
        EXPECT_FALSE(fs::exists(layout.game / "Scripts"));
      }
    }
  }
}

// Many files staged in one folder hold one descriptor between them, so that a pack of a
// large project does not run out of descriptors.
TEST(StagedFiles, ShareOneDescriptorPerFolder) {
  Folder project;
  fs::create_directories(project / "Data");
  auto opened = ProjectFolder::open(project.path());
  ASSERT_TRUE(opened.ok());
  const auto open_descriptors = [] {
    return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
  };
  const auto before = open_descriptors();
  {
    StagedFiles staged(*opened);
    for (int i = 0; i < 300; ++i) {
      ASSERT_TRUE(staged.stage("Data/Map" + std::to_string(i) + ".rvdata2", "x").ok());
    }
    EXPECT_LT(open_descriptors() - before, 8);
    ASSERT_TRUE(staged.commit_all().ok());
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(project / "Data"), fs::directory_iterator()), 300);
}

// Files staged from several threads at once land each in its own place, are renamed one by
// one in the order asked, and those never renamed are gone when the batch ends.
TEST(StagedFiles, StagedFromManyThreadsAndRenamedOneByOne) {
  Folder project;
  fs::create_directories(project / "YAML");
  auto opened = ProjectFolder::open(project.path());
  ASSERT_TRUE(opened.ok());
  constexpr size_t kFiles = 200;
  {
    StagedFiles staged(*opened);
    std::vector<StagedFiles::Ticket> tickets(kFiles);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < 4; ++t) {
      threads.emplace_back([&, t] {
        for (size_t i = t; i < kFiles; i += 4) {
          auto ticket = staged.stage_apart("YAML/Map" + std::to_string(i) + ".yaml", std::string(i, 'x'));
          ASSERT_TRUE(ticket.ok());
          tickets[i] = *ticket;
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
    // Every even file is renamed, the last first; the odd ones never are.
    for (size_t i = kFiles; i-- > 0;) {
      if (i % 2 == 0) {
        ASSERT_TRUE(staged.commit(tickets[i]).ok());
      }
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(project / "YAML"), fs::directory_iterator()), kFiles);
  }
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(project / "YAML")) {
    const std::string name = entry.path().filename();
    ASSERT_TRUE(name.starts_with("Map") && name.ends_with(".yaml")) << name;
    const size_t i = std::stoul(name.substr(3));
    EXPECT_EQ(i % 2, 0u) << name;
    EXPECT_EQ(project.read("YAML/" + name), std::string(i, 'x'));
    ++files;
  }
  EXPECT_EQ(files, kFiles / 2);
}

// A run of writes that makes new files never makes two that differ only in letter case,
// also when both are its own.
// A second file of one run whose name differs from the first's only in letter case would
// land in the first's file: it is refused, and no second file is made either.
TEST(StagedFiles, OneRunNeverWritesTwoFilesIntoOne) {
  Folder project;
  fs::create_directories(project / "YAML");
  auto opened = ProjectFolder::open(project.path());
  ASSERT_TRUE(opened.ok());
  StagedFiles writes(*opened);
  ASSERT_TRUE(writes.write_now("YAML/New.yaml", "first").ok());
  auto second = writes.write_now("yaml/NEW.yaml", "second");
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.error().message("yaml/NEW.yaml"), "another file of the same run is written there");
  EXPECT_EQ(std::distance(fs::directory_iterator(project / "YAML"), fs::directory_iterator()), 1);
  EXPECT_EQ(project.read("YAML/New.yaml"), "first");
}

// Writes may run side by side: a write that sweeps its folder's leftovers as it starts must
// not take the temporary file of another write still under way there.
TEST(StagedFiles, ASweepLeavesTheTemporariesOfWritesUnderWay) {
  Folder project;
  fs::create_directories(project / "YAML");
  auto opened = ProjectFolder::open(project.path());
  ASSERT_TRUE(opened.ok());
  const auto later = std::chrono::system_clock::now() + std::chrono::hours(1);
  const auto temporaries = [&] {
    return std::distance(fs::directory_iterator(project / "YAML"), fs::directory_iterator());
  };
  {
    StagedFiles under_way(*opened);
    ASSERT_TRUE(under_way.stage("YAML/Map001.yaml", "map").ok());
    remove_stale_temporaries(*opened, "YAML", later);
    EXPECT_EQ(temporaries(), 1);
    ASSERT_TRUE(replace_file(*opened, "YAML/MapInfos.yaml", "infos", Durability::Flushed).ok());
    ASSERT_TRUE(under_way.commit_all().ok());
  }
  EXPECT_EQ(project.read("YAML/Map001.yaml"), "map");
  // Once no write holds the folder, a leftover goes.
  {
    StagedFiles killed(*opened);
    ASSERT_TRUE(killed.stage("YAML/Map002.yaml", "partial").ok());
    for (const auto& entry : fs::directory_iterator(project / "YAML")) {
      if (entry.path().filename().string().ends_with(".tmp"))
        fs::copy_file(entry.path(), project / "YAML/.Map002.yaml.velk-1.tmp");
    }
  }
  remove_stale_temporaries(*opened, "YAML", later);
  EXPECT_FALSE(fs::exists(project / "YAML/.Map002.yaml.velk-1.tmp"));
  EXPECT_EQ(temporaries(), 2);
}

}  // namespace
}  // namespace velk::confined
