/*
 * Checks the map repairs by parsing a short YAML text, normalising the value and comparing it with
 * the parsed expected text. The first test covers the events mapping and its ids, the second wraps
 * single pages in a map to cover everything below an event. The rest cover the map tree and the
 * integer parser that decides which string keys count as ids.
 */
#include "rvpacker/map_normalisation.h"

#include <gtest/gtest.h>

#include "rvpacker/conversion_test_support.h"
#include "rvpacker/yaml_test_print.h"

namespace velk::rvpacker {
namespace {
using testing::parse;

// What a page without a graphic gains outside XP. It also serves as input where the graphic is
// already complete and must come through unchanged.
constexpr const char* kGraphic =
    "!ruby/object:RPG::Event::Page::Graphic {tile_id: 0, character_name: '', character_index: 0, direction: 2, "
    "pattern: 0}";

// The expected form of an event {id: ...} after tagging; the id is pasted in as YAML text, so "b"
// gives a string and "3" a number.
std::string event(const std::string& id) { return "!ruby/object:RPG::Event {id: " + id + "}"; }

TEST(NormalizeMap, EventIdsAndOrder) {
  struct Case {
    const char* name;
    std::string before;
    std::string after;
  };
  // Among the dropped keys, ' 1' fails on its blank, '1.0' on its point and 'a1' on its letter;
  // 1.5 is no integer, and 18446744073709551615 is 2^64 - 1, too large for a signed 64-bit id.
  const Case cases[] = {
      {"string keys become integers in order", "{events: {'3': {id: 3}, 1: {id: 1}, '002': {id: 2}}}",
       "!ruby/object:RPG::Map {events: {1: " + event("1") + ", 2: " + event("2") + ", 3: " + event("3") + "}}"},
      {"signs", "{events: {'+7': {id: 7}, '-5': {id: -5}}}",
       "!ruby/object:RPG::Map {events: {-5: " + event("-5") + ", 7: " + event("7") + "}}"},
      {"keys that give no id drop their event",
       "{events: {' 1': {id: 1}, '1.0': {id: 2}, 'a1': {id: 3}, 1.5: {id: 4}, null: {id: 5}, "
       "18446744073709551615: {id: 6}, 4: {id: 4}}}",
       "!ruby/object:RPG::Map {events: {4: " + event("4") + "}}"},
      {"the later of equal ids wins", "{events: {1: {id: a}, '1': {id: b}}}",
       "!ruby/object:RPG::Map {events: {1: " + event("b") + "}}"},
      {"a tagged events mapping loses its tag", "{a: 1, events: !Hash {'2': null}, b: 2}",
       "!ruby/object:RPG::Map {a: 1, events: {2: null}, b: 2}"},
      {"events as a sequence stay", "{events: [1, 2]}", "!ruby/object:RPG::Map {events: [1, 2]}"},
      {"events null stays", "{events: null}", "!ruby/object:RPG::Map {events: null}"},
      {"empty events", "{events: {}}", "!ruby/object:RPG::Map {events: {}}"},
      {"a sequence root", "[1]", "[1]"},
      {"a tagged root keeps its tag", "!X {events: {'1': {}}}", "!X {events: {1: !ruby/object:RPG::Event {}}}"},
  };
  for (const auto& c : cases) {
    auto value = parse(c.before);
    // For these cases the command set makes no difference, since none of the events has pages.
    normalize_map(value, CommandSet::Vx);
    EXPECT_EQ(value, parse(c.after)) << c.name;
  }
}

TEST(NormalizeMap, PagesGraphicsRoutesAndCommands) {
  struct Case {
    const char* name;
    CommandSet commands;
    std::string page;
    std::string expected;
  };
  // In the case of values by type, the string '8' reads as 8, while "two" and true fall back to 0.
  // The number 4.5 stays, the name 12 becomes empty, and the unknown key x is kept.
  const Case cases[] = {
      {"a page without graphic gains one", CommandSet::Vx, "{trigger: 0}",
       "!ruby/object:RPG::Event::Page {trigger: 0, graphic: " + std::string(kGraphic) + "}"},
      {"graphic values by type", CommandSet::Vx,
       "{graphic: {direction: '8', pattern: two, character_index: true, tile_id: 4.5, character_name: 12, x: 1}}",
       "!ruby/object:RPG::Event::Page {graphic: !ruby/object:RPG::Event::Page::Graphic {direction: 8, pattern: 0, "
       "character_index: 0, tile_id: 4.5, character_name: '', x: 1}}"},
      {"a null graphic stays", CommandSet::Vx, "{graphic: null}", "!ruby/object:RPG::Event::Page {graphic: null}"},
      {"XP graphics gain no character index", CommandSet::Xp, "{graphic: {tile_id: 0, character_hue: 5}}",
       "!ruby/object:RPG::Event::Page {graphic: !ruby/object:RPG::Event::Page::Graphic {tile_id: 0, character_hue: 5, "
       "character_name: '', direction: 2, pattern: 0}}"},
      {"condition, route and list", CommandSet::Vx,
       "!Other {condition: {a: 1}, graphic: " + std::string(kGraphic) +
           ", move_route: {list: [{code: 1}, 3]}, list: [{c: 241, p: [{name: a}]}]}",
       "!Other {condition: !ruby/object:RPG::Event::Page::Condition {a: 1}, graphic: " + std::string(kGraphic) +
           ", move_route: !ruby/object:RPG::MoveRoute {list: [!ruby/object:RPG::MoveCommand {code: 1}, 3]}, list: "
           "[!ruby/object:RPG::EventCommand {c: 241, p: [!ruby/object:RPG::BGM {name: a}]}]}"},
  };
  for (const auto& c : cases) {
    // The string beside each page checks that a list item which is no page neither changes nor
    // stops the work on the others.
    auto value = parse("{events: {1: {pages: [" + c.page + ", 'not a page']}}}");
    normalize_map(value, c.commands);
    EXPECT_EQ(value, parse("!ruby/object:RPG::Map {events: {1: !ruby/object:RPG::Event {pages: [" + c.expected +
                           ", 'not a page']}}}"))
        << c.name;
  }
}

TEST(NormalizeMapInfos, TagsEveryValue) {
  // A null entry and one with a tag of its own must both come through unchanged; only the bare
  // mapping gains the tag.
  auto value = parse("{1: {name: a}, '2': null, 3: !Other {name: c}}");
  normalize_map_infos(value);
  EXPECT_EQ(value, parse("{1: !ruby/object:RPG::MapInfo {name: a}, '2': null, 3: !Other {name: c}}"));
  // A root that is a sequence or a tagged mapping is not treated as a map tree.
  for (const char* untouched : {"[{name: a}]", "!X {1: {name: a}}"}) {
    auto v = parse(untouched);
    normalize_map_infos(v);
    EXPECT_EQ(v, parse(untouched));
  }
}

TEST(DecimalIntegerText, Forms) {
  EXPECT_EQ(parse_decimal_integer("007"), 7);
  // The lower limit has no positive counterpart in 64 bits, so it reads only if the sign is parsed
  // together with the digits.
  EXPECT_EQ(parse_decimal_integer("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(parse_decimal_integer("+12"), 12);
  // The fourth text is one above the largest signed 64-bit value.
  for (const char* bad : {"", "+", "-", "9223372036854775808", "1e3", " 1", "0x1", "1_000"}) {
    EXPECT_FALSE(parse_decimal_integer(bad)) << bad;
  }
}

}  // namespace
}  // namespace velk::rvpacker
