/*
 * Runs check_project_sync and sync_status_json against real files in temporary folders. Where a
 * test sets times, it does so after writing the files, because writing moves a file's time to now.
 * The expectations pin which entries count, how far data must be past its reference time to be
 * newer, and which marker decides the engine when several are present.
 */
#include "lib/commands/sync_status.h"

#include <gtest/gtest.h>

#include "lib/commands/sync_record.h"
#include "lib/commands/test_support.h"

namespace velk::commands {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// The dumped text is compared, so key order counts and empty optionals must appear as null. A
// missing folder keeps "unknown", while an existing empty one gives "vx".
TEST(SyncStatus, MissingFolderHasTheFixedAnswer) {
  TempFolder root;
  const ProjectSyncStatus status = check_project_sync(root / "missing");
  EXPECT_EQ(sync_status_json(status).dump(),
            R"({"has_yaml":false,"has_data":false,"rvdata_newer":false,"newest_data_file":null,)"
            R"("newest_data_time":null,"newest_yaml_time":null,"engine_type":"unknown"})");
}

// Notes.txt at 5000 and the folder Map003.rvdata2 at 9000 are later than the expected 1000 and
// 850, so counting other extensions or folders would show. Upper-case extensions do count.
TEST(SyncStatus, CountsFilesAndTimes) {
  TempFolder project;
  project.file("YAML/Scripts.YML");
  project.file("YAML/Old.yaml");
  project.file("YAML/Notes.txt");
  project.folder("YAML/Sub.yaml");
  project.file("Data/Map001.rvdata2");
  project.file("Data/Map002.RXDATA");
  project.folder("Data/Map003.rvdata2");
  project.file("Data/Readme.txt");
  project.set_mtime("YAML/Scripts.YML", 1000);
  project.set_mtime("YAML/Old.yaml", 900);
  project.set_mtime("YAML/Notes.txt", 5000);
  project.set_mtime("Data/Map001.rvdata2", 800);
  project.set_mtime("Data/Map002.RXDATA", 850);
  project.set_mtime("Data/Map003.rvdata2", 9000);

  const ProjectSyncStatus status = check_project_sync(project.path());
  EXPECT_TRUE(status.has_yaml);
  EXPECT_TRUE(status.has_data);
  EXPECT_EQ(status.newest_yaml_time, 1000u);
  EXPECT_EQ(status.newest_data_time, 850u);
  EXPECT_EQ(status.newest_data_file, "Map002.RXDATA");
  EXPECT_FALSE(status.rvdata_newer);
}

TEST(SyncStatus, DataNewerThanTheReferenceTime) {
  struct Case {
    std::optional<std::string> record;
    long yaml_time;
    long data_time;
    bool newer;
  };
  // Data is newer from three seconds past the reference: against 1000, 1002 is not and 1003 is.
  // The later of a record's two times is the reference and the YAML time is then ignored; a record
  // without times or with unreadable text falls back to the YAML time. The UINT64_MAX row catches
  // overflow: adding 2 would wrap to 1 and make 5003 look newer.
  const std::vector<Case> cases = {
      {std::nullopt, 1000, 1002, false},
      {std::nullopt, 1000, 1003, true},
      {format_sync_metadata({5000, 4000}), 9999, 5002, false},
      {format_sync_metadata({5000, 4000}), 9999, 5003, true},
      {format_sync_metadata({4000, 5000}), 1, 5003, true},
      {format_sync_metadata({std::nullopt, 5000}), 1, 5002, false},
      {format_sync_metadata({std::nullopt, std::nullopt}), 1000, 1003, true},
      {"not json", 1000, 1003, true},
      {format_sync_metadata({UINT64_MAX, std::nullopt}), 1, 5003, false},
  };
  for (const Case& c : cases) {
    TempFolder project;
    if (c.record) project.file(".velk-sync.json", *c.record);
    project.file("YAML/System.yaml");
    project.file("Data/System.rvdata2");
    project.set_mtime("YAML/System.yaml", c.yaml_time);
    project.set_mtime("Data/System.rvdata2", c.data_time);
    EXPECT_EQ(check_project_sync(project.path()).rvdata_newer, c.newer)
        << c.record.value_or("<none>") << " data " << c.data_time;
  }
}

// The first project has neither a recorded time nor a YAML file, so its fresh data has nothing to
// be compared with. The second has no data, and its name and time must stay empty rather than
// become "" and 0.
TEST(SyncStatus, NoReferenceOrNoSideIsNeverNewer) {
  TempFolder with_record_only;
  with_record_only.file(".velk-sync.json", format_sync_metadata({}));
  with_record_only.folder("YAML");
  with_record_only.file("Data/System.rvdata2");
  EXPECT_FALSE(check_project_sync(with_record_only.path()).rvdata_newer);

  TempFolder yaml_only;
  yaml_only.file("YAML/System.yaml");
  yaml_only.set_mtime("YAML/System.yaml", 10);
  const ProjectSyncStatus status = check_project_sync(yaml_only.path());
  EXPECT_FALSE(status.rvdata_newer);
  EXPECT_FALSE(status.newest_data_file.has_value());
  EXPECT_FALSE(status.newest_data_time.has_value());
}

TEST(SyncStatus, SameNewestSecondKeepsTheFirstListed) {
  TempFolder project;
  project.file("Data/Map001.rvdata2");
  project.file("Data/Map002.rvdata2");
  project.set_mtime("Data/Map001.rvdata2", 2000);
  project.set_mtime("Data/Map002.rvdata2", 2000);
  // Directory order is unspecified, so the expected name comes from a listing and is not assumed
  // to be Map001.
  std::string first_listed;
  for (const auto& entry : fs::directory_iterator(project / "Data")) {
    first_listed = entry.path().filename().string();
    break;
  }
  EXPECT_EQ(check_project_sync(project.path()).newest_data_file, first_listed);
}

TEST(SyncStatus, EngineType) {
  struct Case {
    std::vector<std::string> files;  // "name" or "name=content"
    std::string engine;
  };
  // Rows with two markers pin which one wins: Data/System.rvdata2 beats Game.rxproj, which beats
  // Game.rvproj. With YAML alone, the keys in System.yaml decide before the presence of
  // Tilesets.yaml does.
  const std::vector<Case> cases = {
      {{}, "vx"},
      {{"Game.rvproj2", "Game.rxproj"}, "vxace"},
      {{"Game.rxproj", "Data/System.rvdata2"}, "vxace"},
      {{"Game.rxproj", "Game.rvproj"}, "xp"},
      {{"Data/System.rxdata", "Game.rvproj"}, "xp"},
      {{"Game.rvproj", "Data/System.rvdata2"}, "vxace"},
      {{"Game.rvproj"}, "vx"},
      {{"Data/System.rvdata"}, "vx"},
      {{"Data/Scripts.rvdata2"}, "vxace"},
      {{"Data/Map001.rxdata"}, "xp"},
      {{"Data/Map001.rvdata"}, "vx"},
      {{"YAML/System.yaml=terms:\nwords:\n"}, "xp"},
      {{"YAML/System.yaml=magic_number: 1\n"}, "xp"},
      {{"YAML/System.yaml=terms: {}\n"}, "vxace"},
      {{"YAML/System.yaml=nothing: 1\n"}, "vx"},
      {{"YAML/System.yaml=nothing: 1\n", "YAML/Tilesets.yaml"}, "vxace"},
      {{"YAML/Tilesets.yaml"}, "vxace"},
      {{"YAML/System.yaml=\xff terms:", "YAML/Tilesets.yaml"}, "vxace"},
      {{"YAML/System.yaml=Terms:"}, "vx"},
  };
  for (const Case& c : cases) {
    TempFolder project;
    project.folder("Data");
    std::string description;
    for (const std::string& entry : c.files) {
      // Without an '=', eq is npos, so substr takes the whole entry as the name and the file stays
      // empty.
      const size_t eq = entry.find('=');
      project.file(entry.substr(0, eq), eq == std::string::npos ? "" : entry.substr(eq + 1));
      description += entry + "; ";
    }
    EXPECT_EQ(check_project_sync(project.path()).engine_type, c.engine) << description;
  }
}

// The path exists but cannot be listed as a folder, which must give the answer of an empty
// project, not an error.
TEST(SyncStatus, AFileAsProjectIsAnEmptyFolder) {
  TempFolder root;
  const ProjectSyncStatus status = check_project_sync(root.file("Game.ini"));
  EXPECT_FALSE(status.has_yaml);
  EXPECT_FALSE(status.has_data);
  EXPECT_EQ(status.engine_type, "vx");
}

}  // namespace
}  // namespace velk::commands
