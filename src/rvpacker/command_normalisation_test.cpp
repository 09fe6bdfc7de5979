/*
 * Table-driven checks of the tag restoring: each row's "before" text is parsed, normalised in
 * place and compared with its parsed "after" text. Since values are compared and not text, the
 * layout of the YAML in a row does not matter. The rows cover single commands for both command
 * sets, then whole event lists; a last test covers how the command set is chosen.
 */
#include "rvpacker/command_normalisation.h"

#include <gtest/gtest.h>

#include "rvpacker/conversion_test_support.h"
#include "rvpacker/yaml_test_print.h"

namespace velk::rvpacker {
namespace {
using testing::parse;

// One row: "before" normalised with the given command set must equal "after".
struct Case {
  const char* name;
  CommandSet commands;
  const char* before;
  const char* after;
};

// The rows show that the table step and the key step work independently. With code 241.0 there is
// no integer to look up, so {name: a} stays bare, yet {r, g, b, a} beside it still becomes a Tone.
TEST(NormalizeEventCommand, RestoresTagsByCodeAndKeys) {
  // In the row with !Route the route keeps its own tag, but its list is still walked: the bare
  // step is tagged, while !Keep and the number 7 stay as they are. In the colour row, three colour
  // keys without a fourth give no tag, and the mapping inside a nested list is not reached.
  const Case cases[] = {
      {"plain audio parameter", CommandSet::Vx, "{c: 241, i: 0, p: [{name: a, volume: 100, pitch: 100}]}",
       "!ruby/object:RPG::EventCommand {c: 241, i: 0, p: [!ruby/object:RPG::BGM {name: a, volume: 100, pitch: 100}]}"},
      {"existing tags are kept", CommandSet::Vx,
       "!ruby/object:EventCommand {c: 241, p: [!ruby/object:RPG::BGS {name: a}]}",
       "!ruby/object:EventCommand {c: 241, p: [!ruby/object:RPG::BGS {name: a}]}"},
      {"139 with one parameter", CommandSet::Vx, "{c: 139, p: [{name: a}]}",
       "!ruby/object:RPG::EventCommand {c: 139, p: [{name: a}]}"},
      {"139 with two", CommandSet::Vx, "{c: 139, p: [{name: a}, {name: b}]}",
       "!ruby/object:RPG::EventCommand {c: 139, p: [{name: a}, !ruby/object:RPG::BGM {name: b}]}"},
      {"205 route of a tagged route", CommandSet::Vx,
       "{c: 205, p: [0, !Route {list: [{code: 1}, !Keep {code: 2}, 7]}]}",
       "!ruby/object:RPG::EventCommand {c: 205, p: [0, !Route {list: [!ruby/object:RPG::MoveCommand {code: 1}, "
       "!Keep {code: 2}, 7]}]}"},
      {"505 step", CommandSet::Vx, "{code: 505, parameters: [{code: 1, parameters: []}]}",
       "!ruby/object:RPG::EventCommand {code: 505, parameters: [!ruby/object:RPG::MoveCommand {code: 1, parameters: "
       "[]}]}"},
      {"float and text codes: colour step only", CommandSet::Vx, "{c: 241.0, p: [{name: a}, {r: 1, g: 2, b: 3, a: 4}]}",
       "!ruby/object:RPG::EventCommand {c: 241.0, p: [{name: a}, !ruby/object:Tone {r: 1, g: 2, b: 3, a: 4}]}"},
      {"c decides over code", CommandSet::Vx, "{c: x, code: 241, p: [{name: a}]}",
       "!ruby/object:RPG::EventCommand {c: x, code: 241, p: [{name: a}]}"},
      {"p decides over parameters", CommandSet::Vx, "{c: 241, p: 5, parameters: [{name: a}]}",
       "!ruby/object:RPG::EventCommand {c: 241, p: 5, parameters: [{name: a}]}"},
      {"colour keys", CommandSet::Vx,
       "{c: 1, p: [{red: 1, green: 2, blue: 3}, {r: 1, g: 1, b: 1, alpha: 2}, {red: 1, green: 1, blue: 1, gray: 1, "
       "alpha: 1}, !X {r: 1, g: 1, b: 1, a: 1}, [{r: 1, g: 1, b: 1, a: 1}]]}",
       "!ruby/object:RPG::EventCommand {c: 1, p: [{red: 1, green: 2, blue: 3}, !ruby/object:Color {r: 1, g: 1, b: 1, "
       "alpha: 2}, !ruby/object:Tone {red: 1, green: 1, blue: 1, gray: 1, alpha: 1}, !X {r: 1, g: 1, b: 1, a: 1}, "
       "[{r: 1, g: 1, b: 1, a: 1}]]}"},
      {"tagged code is looked through", CommandSet::Vx, "{c: !!int 250, p: [{name: a}]}",
       "!ruby/object:RPG::EventCommand {c: 250, p: [!ruby/object:RPG::SE {name: a}]}"},
      {"not a mapping", CommandSet::Vx, "[1, 2]", "[1, 2]"},
      // XP: its own audio class, move route command and route step.
      {"XP audio", CommandSet::Xp, "{c: 241, p: [{name: a}]}",
       "!ruby/object:RPG::EventCommand {c: 241, p: [!ruby/object:RPG::AudioFile {name: a}]}"},
      {"XP battle BGM", CommandSet::Xp, "{c: 132, p: [{name: a}]}",
       "!ruby/object:RPG::EventCommand {c: 132, p: [!ruby/object:RPG::AudioFile {name: a}]}"},
      {"XP 209 route", CommandSet::Xp, "{c: 209, p: [-1, {repeat: true, list: [{code: 0}]}]}",
       "!ruby/object:RPG::EventCommand {c: 209, p: [-1, !ruby/object:RPG::MoveRoute {repeat: true, list: "
       "[!ruby/object:RPG::MoveCommand {code: 0}]}]}"},
      {"XP 509 step", CommandSet::Xp, "{c: 509, p: [{code: 3}]}",
       "!ruby/object:RPG::EventCommand {c: 509, p: [!ruby/object:RPG::MoveCommand {code: 3}]}"},
      {"XP 205 is Change Fog Tone", CommandSet::Xp, "{c: 205, p: [{r: 1, g: 2, b: 3, a: 4}, 20]}",
       "!ruby/object:RPG::EventCommand {c: 205, p: [!ruby/object:Tone {r: 1, g: 2, b: 3, a: 4}, 20]}"},
      {"XP has no 505 or 139 rows", CommandSet::Xp, "{c: 505, p: [{code: 1}]}",
       "!ruby/object:RPG::EventCommand {c: 505, p: [{code: 1}]}"},
      {"VX 209 has no row", CommandSet::Vx, "{c: 209, p: [0, {list: []}]}",
       "!ruby/object:RPG::EventCommand {c: 209, p: [0, {list: []}]}"},
  };
  for (const auto& c : cases) {
    // A text that does not parse is reported inside parse, which then hands back a default value,
    // so the loop still reaches the other rows.
    auto value = parse(c.before);
    normalize_event_command(value, c.commands);
    // EXPECT, not ASSERT: one wrong row does not hide the ones after it, and the name tells which
    // row failed.
    EXPECT_EQ(value, parse(c.after)) << c.name;
  }
}

// An event without a list, such as id 2, still gets its tag, while null and 5 pass through
// untouched and keep their places in the sequence.
TEST(NormalizeCommonEvents, TagsEventsAndTheirCommands) {
  // The last two rows hold the root rule: a mapping root or a tagged sequence is left whole, even
  // though the items inside would otherwise be tagged.
  const Case cases[] = {
      {"events and lists", CommandSet::Vx,
       "[null, {id: 1, list: [{c: 250, p: [{name: s}]}]}, {id: 2}, {id: 3, list: !L []}, 5]",
       "[null, !ruby/object:RPG::CommonEvent {id: 1, list: [!ruby/object:RPG::EventCommand {c: 250, p: "
       "[!ruby/object:RPG::SE {name: s}]}]}, !ruby/object:RPG::CommonEvent {id: 2}, !ruby/object:RPG::CommonEvent "
       "{id: 3, list: !L []}, 5]"},
      {"a mapping root", CommandSet::Vx, "{1: {id: 1}}", "{1: {id: 1}}"},
      {"a tagged root", CommandSet::Vx, "!X [{id: 1}]", "!X [{id: 1}]"},
  };
  for (const auto& c : cases) {
    auto value = parse(c.before);
    normalize_common_events(value, c.commands);
    EXPECT_EQ(value, parse(c.after)) << c.name;
  }
}

// Both rvdata extensions share one set, reached as the fallback for anything other than "rxdata".
TEST(CommandSet, FollowsTheDataExtension) {
  EXPECT_EQ(command_set_for("rxdata"), CommandSet::Xp);
  EXPECT_EQ(command_set_for("rvdata"), CommandSet::Vx);
  EXPECT_EQ(command_set_for("rvdata2"), CommandSet::Vx);
}

}  // namespace
}  // namespace velk::rvpacker
