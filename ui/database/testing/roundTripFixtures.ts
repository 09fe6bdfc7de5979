import type { DatabaseTab } from "../model/databaseTabs";
// Small tagged list files for every battle database type and engine, with comments, quoted texts,
// a Table, a symbol, binary text, an item without an id and one with a binary name; and for each,
// one form field the round trip edits.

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
  const edits: Record<RoundTripTab, Record<FixtureEngine, FieldEdit>> = {
    Actors: {
      xp: num("Final Level", 50, "final_level"),
      vx: num("Base EXP", 50, "exp_basis"),
      vxace: num("Max Level", 50, "max_level"),
    },
    Classes: {
      xp: { label: "Party Position", action: { choose: "2" }, key: "position", value: 2 },
      vx: { label: "Custom Skill Name Enabled", action: { toggle: true }, key: "skill_name_valid", value: true },
      vxace: num("ICON INDEX", 5, "icon_index"),
    },
    Skills: {
      xp: num("SP Cost", 12, "sp_cost"),
      vx: num("MP Cost", 12, "mp_cost"),
      vxace: num("MP Cost", 12, "mp_cost"),
    },
    Items: {
      xp: num("HP Recovery (%)", 25, "recover_hp_rate"),
      vx: num("HP Recovery (%)", 25, "hp_recovery_rate"),
      vxace: num("Price (Gold)", 80, "price"),
    },
    Weapons: {
      xp: num("PDEF (Physical Defense)", 7, "pdef"),
      vx: num("Hit Rate (%)", 90, "hit"),
      vxace: num("Animation ID", 7, "animation_id"),
    },
    Armors: {
      xp: num("Auto-Inflict State ID", 3, "auto_state_id"),
      vx: { label: "Armor Type", action: { choose: "3" }, key: "kind", value: 3 },
      vxace: { label: "Equipment Slot", action: { choose: "2" }, key: "etype_id", value: 2 },
    },
    Enemies: {
      xp: num("Drop Rate (%)", 40, "treasure_prob"),
      vx: num("Max HP", 999, "maxhp"),
      vxace: num("Gold", 50, "gold"),
    },
    States: {
      xp: num("Auto-Release Chance (%)", 50, "auto_release_prob"),
      vx: { label: "Restriction", action: { choose: "4" }, key: "restriction", value: 4 },
      vxace: { label: "Restriction", action: { choose: "4" }, key: "restriction", value: 4 },
    },
  };
  return edits[tab][engine];
}

// A list in block style, as unpacking writes it.
const listLines = (key: string, values: number[]) => [`${key}:`, ...values.map((value) => `  - ${value}`)];

// Keys the item has before the edit, in the engine's shape.
function ownKeys(engine: FixtureEngine, tab: RoundTripTab): string[] {
  const xp = engine === "xp";
  const ace = engine === "vxace";
  const picture = xp && tab !== "Actors" && tab !== "Classes" && tab !== "Enemies" ? ['icon_name: "001-Weapon01"'] : [];
  const iconed = ace || (!xp && tab !== "Actors" && tab !== "Classes" && tab !== "Enemies");
  const icon = iconed ? ["icon_index: 64"] : [];
  const description =
    ace || tab === "Skills" || tab === "Items" || tab === "Weapons" || tab === "Armors"
      ? ["description: 'Kept as it was.'"]
      : [];
  const own: Record<RoundTripTab, Record<FixtureEngine, string[]>> = {
    Actors: {
      xp: ['character_name: "001-Fighter01"', "character_hue: 0", "initial_level: 1"],
      vx: ["character_name: Actor1", "character_index: 0", "initial_level: 1"],
      vxace: ["nickname: ''", "character_name: Actor1", "character_index: 0", "initial_level: 1"],
    },
    Classes: {
      xp: ["position: 0"],
      vx: ["position: 0", 'skill_name: ""'],
      vxace: listLines("exp_params", [30, 20, 30, 30]),
    },
    Skills: {
      xp: ["sp_cost: 5", "scope: 1", "occasion: 1"],
      vx: ["mp_cost: 5", "scope: 1", "occasion: 1"],
      vxace: ["stype_id: 1", "mp_cost: 5", "scope: 1", "occasion: 1", "success_rate: 100"],
    },
    Items: {
      xp: ["price: 50", "scope: 7", "consumable: true"],
      vx: ["price: 50", "scope: 7", "consumable: true"],
      vxace: ["itype_id: 1", "price: 50", "scope: 7", "consumable: true"],
    },
    Weapons: {
      xp: ["price: 500", "atk: 10", "pdef: 0"],
      vx: ["price: 500", "atk: 10", "hit: 95"],
      vxace: ["wtype_id: 1", "etype_id: 0", "price: 500", ...listLines("params", [0, 0, 10, 0, 0, 0, 0, 0])],
    },
    Armors: {
      xp: ["price: 300", "pdef: 4"],
      vx: ["price: 300", "kind: 1"],
      vxace: ["atype_id: 1", "etype_id: 3", "price: 300", ...listLines("params", [0, 0, 0, 4, 0, 0, 0, 0])],
    },
    Enemies: {
      xp: ["maxhp: 120", 'battler_name: "Ghost"', "battler_hue: 0", "exp: 10", "gold: 5"],
      vx: ["maxhp: 120", 'battler_name: "Ghost"', "battler_hue: 0", "exp: 10", "gold: 5"],
      vxace: [
        'battler_name: "Ghost"',
        "battler_hue: 0",
        ...listLines("params", [120, 0, 9, 9, 9, 9, 9, 9]),
        "exp: 10",
        "gold: 5",
      ],
    },
    States: {
      xp: ["rating: 5", "restriction: 0", "hold_turn: 0"],
      vx: ["priority: 50", "restriction: 0", "hold_turn: 0"],
      vxace: ["priority: 50", "restriction: 0", "min_turns: 1"],
    },
  };
  return [...picture, ...icon, ...description, ...own[tab][engine]];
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
