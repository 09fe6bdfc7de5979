/*
 * Checks the key file's content and mode after overwriting an existing file, and that a symbolic
 * link is refused, each in a fresh temporary directory.
 */
#include "lib/shell/key_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

namespace velk::shell {
namespace {

namespace fs = std::filesystem;

fs::path fresh_dir() {
  // The process id keeps parallel runs apart.
  fs::path dir = fs::temp_directory_path() / ("velk-key-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

unsigned mode_of(const fs::path& p) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  // Drops the file type bits, leaving a value comparable with 0600.
  return st.st_mode & 0777;
}

TEST(KeyFile, IsWrittenForTheOwnerOnly) {
  const fs::path dir = fresh_dir();
  const fs::path file = dir / "key";
  { std::ofstream(file) << "old content that is longer"; }
  // The wider mode and longer text show that writing both narrows and truncates.
  fs::permissions(file, fs::perms(0644));
  ASSERT_TRUE(write_key_file(file, "HelloWorldHelloWorld").ok());
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "HelloWorldHelloWorld");
  EXPECT_EQ(mode_of(file), 0600u);
  fs::remove_all(dir);
}

TEST(KeyFile, RefusesToFollowASymbolicLink) {
  const fs::path dir = fresh_dir();
  { std::ofstream(dir / "target") << "keep"; }
  fs::create_symlink(dir / "target", dir / "link");
  Status<> r = write_key_file(dir / "link", "secret");
  EXPECT_FALSE(r.ok());
  // The target keeps its text, so the refusal came before any truncation.
  std::ifstream in(dir / "target");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "keep");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace velk::shell
