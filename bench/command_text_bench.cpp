// Large texts through the command channel. Times `write_project_file` of about 100 MB of YAML
// text in 301 files, as a replacement over a whole project sends it, through the host's own path
// (request body read, command, answer), beside the disk floor measured in the same run (a
// temporary file written natively, flushed, renamed, its folder flushed), and the body reader
// alone beside nlohmann's; then `read_project_file` of the same files (command, answer written)
// and the answer writer alone beside nlohmann's. Prints every figure.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/json_body.h"
#include "base/json_string.h"
#include "lib/commands/command_handler.h"
#include "lib/shell/call_text.h"

namespace fs = std::filesystem;

namespace {

// One generated file. The same content goes into the request body and into the disk floor's write,
// so both put equal bytes on disk.
struct File {
  std::string relative;
  std::string content;
};

// Map-like YAML: quoted texts with escapes, Japanese names, long rows of numbers.
std::string yaml_text(size_t bytes, unsigned seed) {
  std::string out = "--- !ruby/object:RPG::Map\nevents:\n";
  // The size is checked only between whole events, so a text runs past the request by less than
  // one event. The seed sets the first event number, which makes the files differ.
  for (unsigned line = seed; out.size() < bytes; ++line) {
    out += "  " + std::to_string(line) + ": !ruby/object:RPG::Event\n";
    // The name carries backslashes, quotes, a raw tab and a three-byte UTF-8 character, so JSON
    // readers and writers meet both escapes and multibyte text.
    out += "    name: \"EV" + std::to_string(line) + " \\\"gate\\\"\t\xE6\x89\x89\"\n";
    out += "    data:\n    - 0000 0001 0002 0003 0004 0005 0006 0007 0008 0009 000a 000b 000c 000d\n";
  }
  return out;
}

// Map001 is 10 MiB and Map002 to Map301 are 300 KiB each: 10,485,760 + 300 * 307,200 = 102,645,760
// bytes, plus each text's small overrun.
std::vector<File> make_files() {
  std::vector<File> files;
  files.push_back({"YAML/Map001.yaml", yaml_text(10 << 20, 1)});
  for (int i = 2; i <= 301; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "YAML/Map%03d.yaml", i);
    files.push_back({name, yaml_text(300 << 10, static_cast<unsigned>(i))});
  }
  return files;
}

template <class Work>
double seconds(const Work& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Fills the desktop parameter of handle_command without opening anything on the machine that runs
// the benchmark.
class NoDesktop final : public velk::commands::DesktopServices {
 public:
  velk::Status<> open_path(const fs::path&) override { return velk::Ok{}; }
  velk::Status<> reveal_item(const fs::path&) override { return velk::Ok{}; }
};

bool write_natively(const fs::path& target, const std::string& content) {
  // The temporary file sits in the target's own folder, so the rename stays within one file system
  // and replaces the target in one step.
  const fs::path temporary = target.string() + ".floor-tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  // A short write counts as a failure; the rest is not retried.
  bool ok = ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
  // The flush and the close stand left of "&& ok" so they run even after an earlier failure, and
  // the descriptor is released. The rename stands right of it, so an incomplete temporary file
  // never takes the target's place.
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
  // The new name is recorded in the folder, not in the file, so the folder needs a flush of its
  // own for the rename to reach the disk.
  const int folder = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return ok;
}

}  // namespace

int main() {
  const fs::path project = fs::temp_directory_path() / "velk-command-write-bench";
  // Leftovers of an interrupted run would turn the first writes into replacements of existing
  // files.
  fs::remove_all(project);
  fs::create_directories(project / "YAML");
  const std::vector<File> files = make_files();
  // Built ahead of the timings and kept in step with files: bodies[i] is the request for files[i].
  std::vector<std::string> bodies;
  size_t text_bytes = 0, body_bytes = 0;
  for (const File& file : files) {
    bodies.push_back(
        nlohmann::json{{"projectPath", project.string()}, {"relativePath", file.relative}, {"content", file.content}}
            .dump());
    text_bytes += file.content.size();
    body_bytes += bodies.back().size();
  }
  std::printf("%zu files, %.1f MB of text in %.1f MB of request bodies\n", files.size(), text_bytes / 1e6,
              body_bytes / 1e6);

  // Summing the sizes gives the parsed text a use, and the sum is checked at the end. get_ref
  // avoids adding a string copy to the parse time.
  size_t kept = 0;
  const double nlohmann_read = seconds([&] {
    for (const std::string& body : bodies)
      kept += nlohmann::json::parse(body)["content"].get_ref<std::string&>().size();
  });
  const double our_read = seconds([&] {
    for (const std::string& body : bodies)
      kept += (*velk::parse_json_body(body))["content"].get_ref<std::string&>().size();
  });

  NoDesktop desktop;
  double reading = 0, command = 0, answering = 0;
  int failures = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    // Declared outside the timed lambda because the next step needs the result; the initial
    // failure is only a placeholder until the assignment.
    velk::Result<velk::commands::CommandPayload> payload = velk::fail("");
    reading += seconds([&] { payload = velk::shell::parse_call_body("write_project_file", bodies[i]); });
    velk::Result<velk::commands::CommandAnswer> answer = velk::fail("");
    command += seconds([&] { answer = velk::commands::handle_command("write_project_file", *payload, desktop); });
    // The comparison adds 1 for each answer whose status is not 200, so one counter serves the
    // writes, the reads and the floor.
    answering += seconds([&] { failures += velk::shell::call_response(answer).status != 200; });
  }
  const double host = reading + command + answering;

  double read_command = 0, read_answer = 0;
  // Reads back what the loop above wrote, so it must run after that loop and before the project
  // folder is removed.
  for (const File& file : files) {
    const velk::commands::CommandPayload payload =
        nlohmann::json{{"projectPath", project.string()}, {"relativePath", file.relative}};
    velk::Result<velk::commands::CommandAnswer> answer = velk::fail("");
    read_command += seconds([&] { answer = velk::commands::handle_command("read_project_file", payload, desktop); });
    read_answer += seconds([&] { failures += velk::shell::call_response(answer).status != 200; });
  }
  size_t written = 0;
  const double nlohmann_write = seconds([&] {
    // Building the JSON value copies the content, so that copy is part of nlohmann's figure.
    for (const File& file : files) written += nlohmann::json(file.content).dump().size();
  });
  const double our_write = seconds([&] {
    for (const File& file : files) {
      std::string out;
      velk::append_json_string(out, file.content);
      written += out.size();
    }
  });

  // Inside the project folder, so the floor is measured on the same file system as the command's
  // writes and goes away with the same cleanup.
  const fs::path floor_folder = project / "floor";
  fs::create_directories(floor_folder / "YAML");
  const double floor = seconds([&] {
    for (const File& file : files) failures += !write_natively(floor_folder / file.relative, file.content);
  });
  // Cleans up before the failure check, so a failed run leaves no project behind either.
  fs::remove_all(project);
  if (failures > 0 || kept == 0 || written == 0) {
    std::fprintf(stderr, "%d calls failed\n", failures);
    return 1;
  }

  // Reading rates divide the escaped request bodies by the time, while the answer rates below use
  // the plain text size. 100 MB in 0.25 s prints as 400 MB/s.
  std::printf("request bodies read: ours %.3f s (%.0f MB/s), nlohmann's %.3f s (%.0f MB/s)\n", our_read,
              body_bytes / 1e6 / our_read, nlohmann_read, body_bytes / 1e6 / nlohmann_read);
  std::printf("write_project_file, one after another: %.3f s (body read %.3f s, command %.3f s, answer %.3f s)\n", host,
              reading, command, answering);
  std::printf("disk floor (native temporary file, fsync, rename, folder fsync): %.3f s\n", floor);
  std::printf("host / floor: %.2fx (aim: close to 1; the body read was 40 %% of the host's time before)\n",
              host / floor);
  std::printf("read_project_file, one after another: %.3f s (command %.3f s, answer written %.3f s)\n",
              read_command + read_answer, read_command, read_answer);
  std::printf("answers written: ours %.3f s (%.0f MB/s), nlohmann's %.3f s (%.0f MB/s)\n", our_write,
              text_bytes / 1e6 / our_write, nlohmann_write, text_bytes / 1e6 / nlohmann_write);
  return 0;
}
