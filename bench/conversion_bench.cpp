// Times our unpack and pack of a large synthetic project next to Ruby doing the same work
// with Marshal.load + YAML.dump and YAML.unsafe_load + Marshal.dump, and prints both
// figures, their ratio and the peak memory. Needs `ruby`; the project is generated once
// and cached in /tmp. Build in Release for meaningful figures.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "rvpacker/project_conversion.h"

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

long peak_kib(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main() {
  if (std::system("ruby -e 'exit 0' >/dev/null 2>&1") != 0) {
    std::fprintf(stderr, "ruby is not on PATH\n");
    return 1;
  }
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
  fs::remove_all(work);
  return 0;
}
