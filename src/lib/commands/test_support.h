#pragma once
// Helpers for the command tests: a temporary folder the test fills, a fake desktop, and Ruby
// loading what a pack wrote.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lib/commands/desktop_services.h"
#include "lib/commands/host_environment.h"

namespace velk::commands::testing {

namespace fs = std::filesystem;

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "velk-commands-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    // Canonical, so that answers made from canonical paths compare equal.
    root_ = fs::canonical(pattern);
  }
  ~TempFolder() {
    std::error_code ignored;
    make_writable(root_);
    fs::remove_all(root_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const fs::path& path() const { return root_; }
  fs::path operator/(const fs::path& relative) const { return root_ / relative; }

  // Writes a file (making its folders) and answers its path.
  fs::path file(const fs::path& relative, const std::string& content = "") const {
    const fs::path full = root_ / relative;
    fs::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out << content;
    return full;
  }

  fs::path folder(const fs::path& relative) const {
    const fs::path full = root_ / relative;
    fs::create_directories(full);
    return full;
  }

  fs::path link(const fs::path& relative, const fs::path& target) const {
    const fs::path full = root_ / relative;
    fs::create_directories(full.parent_path());
    fs::create_symlink(target, full);
    return full;
  }

  // Sets the modification time (whole seconds since 1970) of an entry.
  void set_mtime(const fs::path& relative, long seconds) const {
    const struct timeval times[2] = {{seconds, 0}, {seconds, 0}};
    ::utimes((root_ / relative).c_str(), times);
  }

 private:
  static void make_writable(const fs::path& folder) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (it->is_directory(ec) && !it->is_symlink(ec)) ::chmod(it->path().c_str(), 0755);
    }
  }

  fs::path root_;
};

inline std::string read_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Ruby loads every data file a pack wrote in `data` (links there are the layout's own).
inline void expect_ruby_loads(const fs::path& data, const std::string& what) {
  if (std::system("ruby -e 'exit 0' >/dev/null 2>&1") != 0) return;
  const fs::path classes = fs::path(VELK_SOURCE_DIR) / "src/rvpacker/testdata/projects/rpg_classes.rb";
  const std::string command = "ruby -r '" + classes.string() +
                              "' -e 'Dir[ARGV[0] + \"/*.rvdata2\"].reject { |f| File.symlink?(f) }"
                              ".each { |f| Marshal.load(File.binread(f)) }' '" +
                              data.string() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << what;
}

// An environment with exactly the given variables and folders.
inline HostEnvironment environment(std::vector<std::string> variables = {},
                                   std::optional<fs::path> working_folder = std::nullopt,
                                   std::optional<fs::path> executable = std::nullopt) {
  return HostEnvironment{std::move(variables), std::move(working_folder), std::move(executable)};
}

class FakeDesktop : public DesktopServices {
 public:
  Status<> open_path(const fs::path& path) override {
    opened.push_back(path);
    if (open_fails) return fail("open failed");
    return Ok{};
  }
  Status<> reveal_item(const fs::path& path) override {
    revealed.push_back(path);
    if (reveal_fails) return fail("no file manager");
    return Ok{};
  }

  bool open_fails = false;
  bool reveal_fails = false;
  std::vector<fs::path> opened;
  std::vector<fs::path> revealed;
};

}  // namespace velk::commands::testing
