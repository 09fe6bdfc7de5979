// How long the page-asset answer takes for the largest script of the built page.
#include <benchmark/benchmark.h>

#include <string>

#include "lib/shell/page_request.h"
#include "lib/shell/shell.h"

namespace {

using velk::shell::AssetEntry;
using velk::shell::AssetTable;

// Returns null when no key ends in ".js". The strict comparison keeps the first of equally large
// scripts. The result points at an element of the table's entries, so the table has to outlive it.
const AssetEntry* largest_script(const AssetTable& table) {
  const AssetEntry* best = nullptr;
  for (const AssetEntry& e : table.entries()) {
    if (e.key.ends_with(".js") && (!best || e.size > best->size)) best = &e;
  }
  return best;
}

void BM_LargestScriptAnswer(benchmark::State& state) {
  const AssetTable table(velk::shell::builtin_page_assets());
  const AssetEntry* script = largest_script(table);
  if (!script) {
    // Returning here keeps the null script from being dereferenced when the URL is built.
    state.SkipWithError("the built page has no script");
    return;
  }
  // No slash is put between the origin and the key, so the key has to bring its own. Built before
  // the loop, the string costs the figure nothing.
  const std::string url = std::string(velk::shell::kPageOrigin) + std::string(script->key);
  size_t bytes = 0;
  for (auto _ : state) {
    velk::shell::PageResponse r = velk::shell::answer_page_request(table, url, velk::shell::kPageOrigin);
    bytes = r.body.size();
    benchmark::DoNotOptimize(r.body.data());
  }
  state.SetLabel(std::string(script->key) + " (" + std::to_string(bytes) + " bytes)");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_LargestScriptAnswer)->Unit(benchmark::kMillisecond);

// Unlike the script benchmark, this one joins the URL inside the loop, so that small cost is part
// of each timed round.
void BM_StartPageAnswer(benchmark::State& state) {
  const AssetTable table(velk::shell::builtin_page_assets());
  for (auto _ : state) {
    velk::shell::PageResponse r =
        velk::shell::answer_page_request(table, std::string(velk::shell::kPageOrigin) + "/", velk::shell::kPageOrigin);
    benchmark::DoNotOptimize(r.body.data());
  }
}
BENCHMARK(BM_StartPageAnswer)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
