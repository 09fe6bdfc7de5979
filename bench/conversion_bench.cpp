// Times our unpack and pack of a large synthetic project next to Ruby doing the same work
// with Marshal.load + YAML.dump and YAML.unsafe_load + Marshal.dump, and prints both
// figures, their ratio and the peak memory. Then it times what opening every file of the
// project through the confined lookup costs beside a plain open of its path, and what
// the confined whole-file writes cost beside a plain temporary file and rename, as a share
// of the unpack and pack. Then the unpack of the game-sized project of the window
// benchmarks, round by round beside Ruby's Marshal.load of the same files and beside
// reading them alone, with the processor time it takes. Then the batch read of a 300-map project's
// YAML as values (every YAML file in one call, the maps' tiles left out, as the page's project-wide
// readers ask for them) beside the unpack of the same project, round by round in turn, with the
// processor time of each and the files the quick reader of the writer's layout takes. Needs
// `ruby`; the projects are generated once and cached in /tmp. Build in Release for meaningful
// figures.
//   conversion_bench [large|game|batch]   one part only; all without an argument
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/confined_files.h"
#include "base/file_system.h"
#include "base/staged_files.h"
#include "lib/commands/yaml_values.h"
#include "rvpacker/project_conversion.h"
#include "rvpacker/yaml_layout_json.h"

namespace fs = std::filesystem;

namespace {

const fs::path kBenchDir = fs::path(VELK_SOURCE_DIR) / "bench";
const fs::path kCache = fs::temp_directory_path() / "velk-conversion-bench";

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

bool ensure_project(const fs::path& source) {
  if (fs::exists(source / "ready")) return true;
  fs::remove_all(source);
  std::printf("generating the synthetic project in %s ...\n", source.c_str());
  if (std::system(("ruby " + quoted(kBenchDir / "make_large_project.rb") + " " + quoted(source)).c_str()) != 0) {
    return false;
  }
  std::ofstream(source / "ready") << "ok\n";
  return true;
}

template <class Work>
double seconds(const Work& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Every file of the unpacked and packed project, relative to it.
std::vector<std::string> project_files(const fs::path& project) {
  std::vector<std::string> files;
  for (const char* folder : {"Data", "YAML", "Scripts"}) {
    for (const auto& entry : fs::directory_iterator(project / folder)) {
      if (entry.is_regular_file()) files.push_back(std::string(folder) + "/" + entry.path().filename().string());
    }
  }
  return files;
}

constexpr int kRounds = 20;

// Seconds for one round of opening (and closing) every file, the best of `kRounds`.
template <class Open>
double best_round(const std::vector<std::string>& files, const Open& open) {
  double best = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    best = std::min(best, seconds([&] {
                      for (const std::string& file : files) open(file);
                    }));
  }
  return best;
}

void print_confined_costs(const fs::path& project, double unpack, double pack) {
  const std::vector<std::string> files = project_files(project);
  const auto plain = best_round(files, [&](const std::string& file) {
    const int fd = ::open((project / file).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
  });
  const auto confined = [&](velk::confined::Lookup lookup) {
    auto root = velk::confined::ProjectFolder::open(project, lookup);
    return best_round(files, [&](const std::string& file) { (void)root->open_for_reading(file); });
  };
  const double kernel = confined(velk::confined::Lookup::KernelFirst);
  const double walk = confined(velk::confined::Lookup::WalkOnly);

  // Writes: one small new file per project file into a fresh folder, as a first unpack
  // makes them.
  const fs::path scratch = project / "bench-writes";
  std::vector<std::string> names;
  for (size_t i = 0; i < files.size(); ++i) names.push_back("bench-writes/" + std::to_string(i) + ".txt");
  const auto fresh_rounds = [&](const auto& write_all) {
    double best = 1e9;
    for (int round = 0; round < kRounds; ++round) {
      fs::remove_all(scratch);
      fs::create_directories(scratch);
      best = std::min(best, seconds(write_all));
    }
    fs::remove_all(scratch);
    return best;
  };
  const double plain_writes = fresh_rounds([&] {
    for (const std::string& name : names) {
      const fs::path target = project / name, temporary = project / (name + ".tmp");
      const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd < 0) continue;
      (void)!::write(fd, "x", 1);
      ::close(fd);
      ::rename(temporary.c_str(), target.c_str());
    }
  });
  // As the unpack writes: one batch, each file renamed into place at once.
  auto root = velk::confined::ProjectFolder::open(project);
  const double confined_writes = fresh_rounds([&] {
    velk::confined::StagedFiles writes(*root);
    for (const std::string& name : names) (void)writes.write_now(name, "x");
  });

  const double conversion = unpack + pack;
  std::printf("confined open of all %zu files: %.2f ms (walk only %.2f ms), plain open %.2f ms\n", files.size(),
              kernel * 1e3, walk * 1e3, plain * 1e3);
  std::printf("confined write of %zu files: %.2f ms, plain temporary file and rename %.2f ms\n", names.size(),
              confined_writes * 1e3, plain_writes * 1e3);
  // An unpack and a pack each open every file about once and write every file of one side.
  const double added = 2 * (kernel - plain) + (confined_writes - plain_writes);
  const double added_walk = 2 * (walk - plain) + (confined_writes - plain_writes);
  std::printf(
      "added by confinement: %.2f ms (walk only %.2f ms) = %.2f %% (%.2f %%) of unpack + pack %.3f s; aim "
      "within 5 %%\n",
      added * 1e3, added_walk * 1e3, 100 * added / conversion, 100 * added_walk / conversion, conversion);
}

long peak_kib(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return usage.ru_maxrss;
}

// Processor seconds this process has used, its threads together.
double processor_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto in_seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return in_seconds(usage.ru_utime) + in_seconds(usage.ru_stime);
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A fresh copy of a project's data, as a first unpack finds it.
void copy_data(const fs::path& source, const fs::path& work) {
  fs::remove_all(work);
  fs::create_directories(work);
  fs::copy(source / "Data", work / "Data", fs::copy_options::recursive);
  for (const auto& entry : fs::directory_iterator(source)) {
    if (entry.is_regular_file()) fs::copy_file(entry.path(), work / entry.path().filename());
  }
}

std::vector<fs::path> data_files(const fs::path& project) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(project / "Data")) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  return files;
}

constexpr int kGameRounds = 7;

// The game-sized project: our unpack and Ruby's Marshal.load of the same files, one after
// the other in every round so that both meet the same load of the machine.
int game_unpack() {
  const fs::path game = kCache / "game";
  if (!fs::exists(game / "ready")) {
    fs::remove_all(game);
    std::printf("generating the game-sized project in %s ...\n", game.c_str());
    const std::string make = "ruby " + quoted(kBenchDir / "make_window_projects.rb") + " " + quoted(game) + " game";
    if (std::system((make + " >/dev/null").c_str()) != 0) {
      std::fprintf(stderr, "could not generate the game-sized project\n");
      return 1;
    }
    std::ofstream(game / "ready") << "ok\n";
  }
  const std::vector<fs::path> files = data_files(game);
  uintmax_t data_bytes = 0;
  for (const fs::path& file : files) data_bytes += fs::file_size(file);
  const fs::path work = kCache / ("game-run-" + std::to_string(::getpid()));
  std::vector<double> ours, processor, read_alone, ruby_read, ruby_load, ratios;
  for (int round = 0; round < kGameRounds; ++round) {
    copy_data(game, work);
    std::string failure;
    const double before = processor_seconds();
    const double unpack = seconds([&] {
      auto r = velk::rvpacker::unpack_project(work);
      if (!r) failure = r.error();
    });
    processor.push_back(processor_seconds() - before);
    if (!failure.empty()) {
      std::fprintf(stderr, "the game-sized unpack failed: %s\n", failure.c_str());
      return 1;
    }
    ours.push_back(unpack);
    read_alone.push_back(seconds([&] {
      for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::string bytes(fs::file_size(file), '\0');
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      }
    }));
    const std::string command = "ruby " + quoted(kBenchDir / "ruby_marshal_load.rb") + " " + quoted(game / "Data");
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    double read = 0, load = 0;
    if (!pipe || std::fscanf(pipe.get(), "read %lf\nload %lf", &read, &load) != 2) {
      std::fprintf(stderr, "Ruby's Marshal.load of the game-sized project failed\n");
      return 1;
    }
    ruby_read.push_back(read);
    ruby_load.push_back(load);
    ratios.push_back(unpack / load);
  }
  fs::remove_all(work);
  std::printf("game-sized project (make_window_projects.rb game): %zu data files, %.1f MiB\n", files.size(),
              data_bytes / 1048576.0);
  std::printf(
      "game unpack: ours %.3f s (processor %.3f s, %.1f cores), Ruby's Marshal.load %.3f s; ours / Marshal.load "
      "%.2f, aim at most 0.5 (medians of %d rounds, ratio round by round)\n",
      median(ours), median(processor), median(processor) / median(ours), median(ruby_load), median(ratios),
      kGameRounds);
  std::printf("reading the files alone: ours %.3f s, Ruby's %.3f s\n", median(read_alone), median(ruby_read));
  return 0;
}

int large_conversion() {
  const fs::path source = kCache / "source";
  if (!ensure_project(source)) {
    std::fprintf(stderr, "could not generate the project\n");
    return 1;
  }
  const fs::path work = kCache / ("run-" + std::to_string(::getpid()));
  fs::remove_all(work);
  fs::create_directories(work);
  fs::copy(source / "Data", work / "Data", fs::copy_options::recursive);
  fs::copy_file(source / "Game.rvproj2", work / "Game.rvproj2");

  std::string failure;
  const double unpack = seconds([&] {
    auto r = velk::rvpacker::unpack_project(work);
    if (!r) failure = r.error();
  });
  const double pack = seconds([&] {
    auto r = velk::rvpacker::pack_project(work, std::nullopt);
    if (!r) failure = r.error();
  });
  const long our_peak = peak_kib(RUSAGE_SELF);
  if (!failure.empty()) {
    std::fprintf(stderr, "conversion failed: %s\n", failure.c_str());
    return 1;
  }

  const fs::path ruby_work = work / "ruby";
  const std::string command =
      "ruby " + quoted(kBenchDir / "ruby_baseline.rb") + " " + quoted(source / "Data") + " " + quoted(ruby_work);
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  double ruby_unpack = 0, ruby_pack = 0;
  if (!pipe || std::fscanf(pipe.get(), "unpack %lf\npack %lf", &ruby_unpack, &ruby_pack) != 2) {
    std::fprintf(stderr, "the Ruby baseline failed\n");
    return 1;
  }
  pipe.reset();
  const long ruby_peak = peak_kib(RUSAGE_CHILDREN);

  uintmax_t data_bytes = 0, largest = 0;
  for (const auto& entry : fs::directory_iterator(source / "Data")) {
    if (!entry.is_regular_file()) continue;
    data_bytes += entry.file_size();
    largest = std::max<uintmax_t>(largest, entry.file_size());
  }
  std::printf("project: %.1f MiB of data files, largest %.1f MiB\n", data_bytes / 1048576.0, largest / 1048576.0);
  std::printf("unpack: ours %.3f s, Ruby %.3f s, %.1fx faster\n", unpack, ruby_unpack, ruby_unpack / unpack);
  std::printf("pack:   ours %.3f s, Ruby %.3f s, %.1fx faster\n", pack, ruby_pack, ruby_pack / pack);
  std::printf("peak memory: ours %.1f MiB, Ruby %.1f MiB\n", our_peak / 1024.0, ruby_peak / 1024.0);
  print_confined_costs(work, unpack, pack);
  fs::remove_all(work);
  return 0;
}

constexpr int kBatchRounds = 5;
constexpr int kBatchMaps = 300;
// What the batch read may take for the page's first search and full load to meet their aims.
constexpr double kBatchAim = 0.2;

std::vector<std::string> yaml_files(const fs::path& project) {
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(project / "YAML")) {
    if (entry.path().extension() == ".yaml") files.push_back("YAML/" + entry.path().filename().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

size_t quick_files(const fs::path& project, const std::vector<std::string>& files,
                   const std::vector<std::string>& left_out) {
  size_t taken = 0;
  std::string out;
  for (const std::string& file : files) {
    out.clear();
    const auto text = velk::fsys::read_whole_file(project / file);
    taken += text && velk::yaml::append_layout_json(out, *text, left_out);
  }
  return taken;
}

int batch_read() {
  const fs::path project = kCache / "search";
  if (!fs::exists(project / "ready")) {
    fs::remove_all(project);
    std::printf("generating the %d-map search project in %s ...\n", kBatchMaps, project.c_str());
    const std::string make = "ruby " + quoted(kBenchDir / "make_large_project.rb") + " " + quoted(project) + " " +
                             std::to_string(kBatchMaps) + " --search";
    if (std::system(make.c_str()) != 0) {
      std::fprintf(stderr, "could not generate the search project\n");
      return 1;
    }
    std::ofstream(project / "ready") << "ok\n";
  }
  const std::vector<std::string> left_out = {"data"};
  std::vector<std::string> files;
  std::vector<double> unpack, unpack_processor, read, read_processor;
  size_t answer_bytes = 0;
  for (int round = 0; round < kBatchRounds; ++round) {
    std::string failure;
    double before = processor_seconds();
    unpack.push_back(seconds([&] {
      auto r = velk::rvpacker::unpack_project(project);
      if (!r) failure = r.error();
    }));
    unpack_processor.push_back(processor_seconds() - before);
    if (files.empty()) files = yaml_files(project);
    before = processor_seconds();
    read.push_back(seconds([&] {
      auto answer = velk::commands::read_project_values(project, files, left_out);
      if (!answer) failure = answer.error();
      answer_bytes = answer ? answer->size() : 0;
    }));
    read_processor.push_back(processor_seconds() - before);
    if (!failure.empty()) {
      std::fprintf(stderr, "the search project's unpack or batch read failed: %s\n", failure.c_str());
      return 1;
    }
  }
  std::printf(
      "search project (make_large_project.rb %d --search): %zu YAML files, %zu taken by the quick reader, "
      "answer %.1f MiB\n",
      kBatchMaps, files.size(), quick_files(project, files, left_out), answer_bytes / 1048576.0);
  std::printf(
      "batch read: %.3f s (processor %.3f s), unpack %.3f s (processor %.3f s); read / unpack %.2f; aim at "
      "most %.1f s (medians of %d rounds)\n",
      median(read), median(read_processor), median(unpack), median(unpack_processor), median(read) / median(unpack),
      kBatchAim, kBatchRounds);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string part = argc > 1 ? argv[1] : "";
  if (!part.empty() && part != "large" && part != "game" && part != "batch") {
    std::fprintf(stderr, "usage: conversion_bench [large|game|batch]\n");
    return 2;
  }
  if (std::system("ruby -e 'exit 0' >/dev/null 2>&1") != 0) {
    std::fprintf(stderr, "ruby is not on PATH\n");
    return 1;
  }
  int status = 0;
  if (part.empty() || part == "large") status |= large_conversion();
  if (part.empty() || part == "game") status |= game_unpack();
  if (part.empty() || part == "batch") status |= batch_read();
  return status;
}
