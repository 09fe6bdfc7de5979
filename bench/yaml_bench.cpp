// YAML writer and reader on the largest map shape: a 500x500 map with 3 layers
// (1,500 rows of 500 values) and a few thousand small tagged mappings.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "rvpacker/yaml_reader.h"
#include "rvpacker/yaml_writer.h"

namespace {

using velk::yaml::Mapping;
using velk::yaml::Sequence;
using velk::yaml::Value;

// Puts the Ruby class name behind the "!ruby/object:" prefix, so "Table" becomes the tag
// "!ruby/object:Table".
Value tagged(const char* cls, Mapping m) { return Value::tagged(std::string("!ruby/object:") + cls, std::move(m)); }

Value command(uint64_t code, Sequence params) {
  Mapping m;
  m.insert_or_assign("c", code);
  m.insert_or_assign("i", uint64_t{0});
  m.insert_or_assign("p", std::move(params));
  return tagged("RPG::EventCommand", std::move(m));
}

// Builds the same map on each call, with no random input, so runs stay comparable. The 300 events
// carry 11 commands, a page and an event object each, which with the table and the map makes 300 *
// 13 + 2 = 3,902 tagged mappings.
Value large_map() {
  Sequence rows;
  char cell[8];
  // 500 rows for each of the 3 layers, matching the y and z sizes stored below.
  for (int r = 0; r < 1500; ++r) {
    std::string row;
    row.reserve(500 * 5);
    for (int x = 0; x < 500; ++x) {
      // Four hex digits and the terminator fit the 8 bytes. For r = 1 and x = 2 the value is 31 +
      // 14 = 45, written "002d".
      std::snprintf(cell, sizeof cell, "%04x", (r * 31 + x * 7) & 0xffff);
      if (x) row += ' ';
      row += cell;
    }
    rows.push_back(std::move(row));
  }
  Mapping table;
  table.insert_or_assign("x", uint64_t{500});
  table.insert_or_assign("y", uint64_t{500});
  table.insert_or_assign("z", uint64_t{3});
  table.insert_or_assign("data", std::move(rows));

  Mapping events;
  for (uint64_t id = 1; id <= 300; ++id) {
    Sequence list;
    for (int i = 0; i < 10; ++i)
      list.push_back(command(101, Sequence{"Actor1", uint64_t{0}, uint64_t{0}, uint64_t{2}}));
    // A command with code 0 and no parameters closes the list.
    list.push_back(command(0, Sequence{}));
    Mapping page;
    page.insert_or_assign("list", std::move(list));
    page.insert_or_assign("trigger", uint64_t{0});
    Mapping event;
    event.insert_or_assign("id", id);
    event.insert_or_assign("name", "EV" + std::to_string(id));
    event.insert_or_assign("x", id % 500);
    event.insert_or_assign("y", id / 2);
    event.insert_or_assign("pages", Sequence{tagged("RPG::Event::Page", std::move(page))});
    // The key is the integer id, not a text, so the writer also meets mappings with number keys.
    events.insert_or_assign(id, tagged("RPG::Event", std::move(event)));
  }
  Mapping map;
  map.insert_or_assign("width", uint64_t{500});
  map.insert_or_assign("height", uint64_t{500});
  map.insert_or_assign("data", tagged("Table", std::move(table)));
  map.insert_or_assign("events", std::move(events));
  return tagged("RPG::Map", std::move(map));
}

void BM_WriteLargeMap(benchmark::State& state) {
  // Built before the loop, so that only the writing is timed.
  Value map = large_map();
  size_t bytes = 0;
  for (auto _ : state) {
    auto text = velk::yaml::write_document(map);
    bytes = text->size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes * state.iterations()));
}
BENCHMARK(BM_WriteLargeMap)->Unit(benchmark::kMillisecond);

void BM_ReadLargeMap(benchmark::State& state) {
  // The reader is given the writer's own output, made once outside the timed loop.
  std::string text = *velk::yaml::write_document(large_map());
  for (auto _ : state) {
    auto value = velk::yaml::parse_document(text);
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<int64_t>(text.size() * state.iterations()));
}
BENCHMARK(BM_ReadLargeMap)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
