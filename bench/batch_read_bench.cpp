// Times the host's batch read of a project's YAML as values (read_project_values, every YAML file
// of the project in one call, the maps' tiles left out, as the page's project-wide readers ask
// for them) beside the native unpack of the same project, round by round in turn, with the
// processor time each takes, and counts the files the quick reader of the writer's layout takes.
// Needs `ruby`; the project (make_large_project.rb MAPS --search) is generated once and cached
// in /tmp. Build in Release for meaningful figures.
//   batch_read_bench [MAPS]   300 maps without an argument
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/file_system.h"
#include "lib/commands/yaml_values.h"
#include "rvpacker/project_conversion.h"
#include "rvpacker/yaml_layout_json.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRounds = 5;
// What the batch read should take to let the page's first search and full load meet their aims.
constexpr double kAimSeconds = 0.2;

const std::vector<std::string> kLeftOut = {"data"};

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

bool ensure_project(const fs::path& project, int maps) {
  if (fs::exists(project / "ready")) return true;
  fs::remove_all(project);
  std::printf("generating %d maps in %s ...\n", maps, project.c_str());
  const fs::path script = fs::path(VELK_SOURCE_DIR) / "bench/make_large_project.rb";
  const std::string command = "ruby " + quoted(script) + " " + quoted(project) + " " + std::to_string(maps) + " --search";
  if (std::system(command.c_str()) != 0) return false;
  std::ofstream(project / "ready") << "ok\n";
  return true;
}

double process_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto sum = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return sum(usage.ru_utime) + sum(usage.ru_stime);
}

struct Figure {
  std::vector<double> wall;
  std::vector<double> cpu;
};

template <class Work>
bool timed(Figure& figure, const Work& work) {
  const double cpu = process_seconds();
  const auto start = std::chrono::steady_clock::now();
  const bool ok = work();
  figure.wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  figure.cpu.push_back(process_seconds() - cpu);
  return ok;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

std::vector<std::string> yaml_files(const fs::path& project) {
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(project / "YAML")) {
    if (entry.path().extension() == ".yaml") files.push_back("YAML/" + entry.path().filename().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

size_t quick_files(const fs::path& project, const std::vector<std::string>& files) {
  size_t taken = 0;
  std::string out;
  for (const std::string& file : files) {
    out.clear();
    taken += velk::yaml::append_layout_json(out, velk::fsys::read_whole_file(project / file).value(), kLeftOut);
  }
  return taken;
}

}  // namespace

int main(int argc, char** argv) {
  const int maps = argc > 1 ? std::atoi(argv[1]) : 300;
  if (maps <= 0) {
    std::fprintf(stderr, "usage: batch_read_bench [MAPS]\n");
    return 2;
  }
  const fs::path project = fs::temp_directory_path() / ("velk-batch-read-bench-" + std::to_string(maps));
  if (!ensure_project(project, maps)) {
    std::fprintf(stderr, "could not generate the project (is ruby on PATH?)\n");
    return 1;
  }
  Figure unpack;
  Figure read;
  size_t answer_bytes = 0;
  std::vector<std::string> files;
  for (int round = 0; round < kRounds; ++round) {
    const bool unpacked = timed(unpack, [&] { return velk::rvpacker::unpack_project(project).ok(); });
    if (!unpacked) {
      std::fprintf(stderr, "the unpack failed\n");
      return 1;
    }
    if (files.empty()) files = yaml_files(project);
    const bool answered = timed(read, [&] {
      auto answer = velk::commands::read_project_values(project, files, kLeftOut);
      answer_bytes = answer.ok() ? answer->size() : 0;
      return answer.ok();
    });
    if (!answered) {
      std::fprintf(stderr, "the batch read failed\n");
      return 1;
    }
  }
  std::printf("%d maps: %zu YAML files, %zu taken by the quick reader, answer %.1f MiB\n", maps, files.size(),
              quick_files(project, files), static_cast<double>(answer_bytes) / 1048576.0);
  std::printf("unpack:     %.3f s wall, %.3f s processor (median of %d)\n", median(unpack.wall), median(unpack.cpu),
              kRounds);
  std::printf("batch read: %.3f s wall, %.3f s processor; %.2f x the unpack; aim %.1f s\n", median(read.wall),
              median(read.cpu), median(read.wall) / median(unpack.wall), kAimSeconds);
  return 0;
}
