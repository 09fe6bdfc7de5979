// Small tagged list files for every battle database type and engine, with comments, quoted texts,
// a Table, a symbol, binary text, an item without an id and one with a binary name; and for each,
// one form field the round trip edits.
import type { DatabaseTab } from "../../shell/shellTypes";

export type FixtureEngine = "xp" | "vx" | "vxace";

export interface FieldEdit {
  label: string;
  action: { type: string } | { choose: string } | { toggle: true };
  key: string;
  value: unknown;
}

export const ROUND_TRIP_TABS = [
  "Actors",
  "Classes",
  "Skills",
  "Items",
  "Weapons",
  "Armors",
  "Enemies",
  "States",
] as const satisfies readonly DatabaseTab[];
export type RoundTripTab = (typeof ROUND_TRIP_TABS)[number];

const CLASSES: Record<RoundTripTab, string> = {
  Actors: "RPG::Actor",
  Classes: "RPG::Class",
  Skills: "RPG::Skill",
  Items: "RPG::Item",
  Weapons: "RPG::Weapon",
  Armors: "RPG::Armor",
  Enemies: "RPG::Enemy",
  States: "RPG::State",
};

const num = (label: string, typed: number, key: string): FieldEdit => ({
  label,
  action: { type: String(typed) },
  key,
  value: typed,
});

/** The field each tab's round trip edits: one the item has, or one it lacks (undo takes it away). */
export function fieldEdit(engine: FixtureEngine, tab: RoundTripTab): FieldEdit {
  const xp = engine === "xp";
  switch (tab) {
    case "Actors":
      return xp ? num("Final Level", 50, "final_level") : num("Max Level", 50, "max_level");
    case "Classes":
      return xp
        ? { label: "Party Position", action: { choose: "2" }, key: "position", value: 2 }
        : { label: "Custom Skill Name Enabled", action: { toggle: true }, key: "skill_name_valid", value: true };
    case "Skills":
      return xp ? num("SP Cost", 12, "sp_cost") : num("MP Cost", 12, "mp_cost");
    case "Items":
      return num("HP Recovery (%)", 25, xp ? "recover_hp_rate" : "hp_recovery_rate");
    case "Weapons":
      return xp ? num("PDEF (Physical Defense)", 7, "pdef") : num("Hit Rate (%)", 90, "hit");
    case "Armors":
      return xp
        ? num("Auto-Inflict State ID", 3, "auto_state_id")
        : { label: "Armor Type", action: { choose: "3" }, key: "kind", value: 3 };
    case "Enemies":
      return xp ? num("Drop Rate (%)", 40, "treasure_prob") : num("Max HP", 999, "maxhp");
    case "States":
      return xp
        ? num("Priority (0-100)", 60, "priority")
        : { label: "Restriction", action: { choose: "4" }, key: "restriction", value: 4 };
  }
}

// Keys the item has before the edit, in the engine's shape.
function ownKeys(engine: FixtureEngine, tab: RoundTripTab): string[] {
  const xp = engine === "xp";
  const picture = xp && tab !== "Actors" && tab !== "Classes" && tab !== "Enemies" ? ['icon_name: "001-Weapon01"'] : [];
  const icon = !xp && tab !== "Actors" && tab !== "Classes" && tab !== "Enemies" ? ["icon_index: 64"] : [];
  const description =
    tab === "Skills" || tab === "Items" || tab === "Weapons" || tab === "Armors"
      ? ["description: 'Kept as it was.'"]
      : [];
  const own: Record<RoundTripTab, string[]> = {
    Actors: xp
      ? ['character_name: "001-Fighter01"', "character_hue: 0", "initial_level: 1"]
      : ["character_name: Actor1", "character_index: 0", "initial_level: 1"],
    Classes: ["position: 0", 'skill_name: ""'],
    Skills: [xp ? "sp_cost: 5" : "mp_cost: 5", "scope: 1", "occasion: 1"],
    Items: ["price: 50", "scope: 7", "consumable: true"],
    Weapons: ["price: 500", "atk: 10", ...(xp ? ["pdef: 0"] : ["hit: 95"])],
    Armors: ["price: 300", xp ? "pdef: 4" : "kind: 1"],
    Enemies: ["maxhp: 120", 'battler_name: "Ghost"', "battler_hue: 0", "exp: 10", "gold: 5"],
    States: ["priority: 50", "restriction: 0", "hold_turn: 0"],
  };
  return [...picture, ...icon, ...description, ...own[tab]];
}

export function fixtureText(engine: FixtureEngine, tab: RoundTripTab): string {
  const tag = `!ruby/object:${CLASSES[tab]}`;
  const field = (line: string) => `  ${line}`;
  return [
    `# ${tab} of the round trip (${engine})`,
    "---",
    "- null",
    `- ${tag}`,
    "  id: 1",
    `  name: "First ${tab}" # quoted, with a comment`,
    ...ownKeys(engine, tab).map(field),
    "  note: ''",
    "  flag: !ruby/symbol sharp",
    "  raw: !binary gqCCog==",
    "  grid: !ruby/object:Table",
    "    x: 2",
    "    y: 1",
    "    z: 1",
    "    data:",
    "      - 0001 ffff",
    "  features: []",
    "  nothing: null",
    "  # a comment between keys",
    '  tail: "1e3"',
    `- ${tag}`,
    "  name: Without an id",
    `- ${tag}`,
    "  id: 2",
    "  name: !binary //4AYWJj",
    "",
  ].join("\n");
}
