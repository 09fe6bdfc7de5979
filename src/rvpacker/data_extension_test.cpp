/*
 * Builds a small project tree on disk for each case and checks the path overload of
 * detect_data_extension against it. Every case gets its own randomly named folder, which is
 * filled, examined and then removed, so files of one case do not affect the next.
 */
#include "rvpacker/data_extension.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

namespace velk::rvpacker {
namespace {
namespace fs = std::filesystem;

TEST(DataExtension, MarkersThenSystemFilesThenAnyDataFile) {
  struct Case {
    const char* name;
    std::vector<std::string> files;  // relative to the project; a trailing "/" makes a folder
    const char* expected;
  };
  const Case cases[] = {
      {"VX Ace marker wins over XP", {"Game.rvproj2", "Game.rxproj", "Data/System.rvdata"}, "rvdata2"},
      {"XP marker wins over VX", {"Game.rxproj", "Game.rvproj", "Data/System.rvdata2"}, "rxdata"},
      {"VX marker", {"Game.rvproj", "Data/Map001.rxdata"}, "rvdata"},
      {"a marker folder counts", {"Game.rxproj/"}, "rxdata"},
      {"VX Ace names tested first", {"Data/System.rxdata", "Data/Scripts.rvdata2"}, "rvdata2"},
      {"XP Scripts", {"Data/Scripts.rxdata", "Data/Map001.rvdata"}, "rxdata"},
      {"any data file", {"Data/Map001.rvdata2"}, "rvdata2"},
      {"extensions are case-sensitive", {"Data/MAP001.RXDATA"}, "rvdata"},
      {"a folder decides too", {"Data/Backup.rxdata/"}, "rxdata"},
      {"a leading dot is no extension", {"Data/.rxdata"}, "rvdata"},
      {"empty Data", {"Data/"}, "rvdata"},
      {"no Data", {}, "rvdata"},
  };
  for (const auto& c : cases) {
    const fs::path root = fs::temp_directory_path() / ("velk-ext-" + std::to_string(std::random_device{}()));
    // Needed for the case without files, where nothing else would create the project folder.
    fs::create_directories(root);
    for (const std::string& file : c.files) {
      if (file.ends_with("/")) {
        fs::create_directories(root / file);
      } else {
        // An output stream creates a file but not the folders above it.
        fs::create_directories((root / file).parent_path());
        // The temporary stream closes at the end of this statement, so the file is complete before
        // detection runs.
        std::ofstream(root / file) << "x";
      }
    }
    EXPECT_EQ(detect_data_extension(root / "Data"), c.expected) << c.name;
    fs::remove_all(root);
  }
}

}  // namespace
}  // namespace velk::rvpacker
