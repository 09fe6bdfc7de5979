import "../../foundation/page/i18n";
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { DatabaseEditor } from "../editor/DatabaseEditor";
import { ACE_TYPE_NAMES, classItem, classKeys, classMember, type ClassEngine } from "../testing/engineClassItems";
import { ROUND_TRIP_TABS, type RoundTripTab } from "../testing/roundTripFixtures";
import type { PlainRecord } from "../../foundation/model";

afterEach(cleanup);

type Path = string | null;
type FormTab = RoundTripTab | "Troops";
const TABS: FormTab[] = [...ROUND_TRIP_TABS, "Troops"];

// tab, label, and the key path each engine's form writes: XP, VX, VX Ace (null: not shown).
const FIELDS: [FormTab, string, Path, Path, Path][] = [
  ["Actors", "Class ID", "class_id", "class_id", "class_id"],
  ["Actors", "Critical Rate Bonus (%)", null, "critical_bonus", null],
  ["Actors", "Initial Level", "initial_level", "initial_level", "initial_level"],
  ["Actors", "Final Level", "final_level", null, null],
  ["Actors", "Max Level", null, null, "max_level"],
  ["Actors", "Base EXP", "exp_basis", "exp_basis", null],
  ["Actors", "EXP Inflation", "exp_inflation", "exp_inflation", null],
  ["Actors", "Dual Wield (Two Swords)", null, "two_swords_style", null],
  ["Actors", "Fixed Equipment", null, "fix_equipment", null],
  ["Actors", "Auto Battle", null, "auto_battle", null],
  ["Actors", "Super Guard", null, "super_guard", null],
  ["Actors", "Lock Weapon", "weapon_fix", null, null],
  ["Actors", "Lock Accessory", "armor4_fix", null, null],
  ["Actors", "Sprite Sheet", "character_name", "character_name", "character_name"],
  ["Actors", "Character Hue (0-360)", "character_hue", null, null],
  ["Actors", "Sprite Index (0-7)", null, "character_index", "character_index"],
  ["Actors", "Battler Graphic", "battler_name", null, null],
  ["Actors", "Battler Hue (0-360)", "battler_hue", null, null],
  ["Actors", "Face Sheet", null, "face_name", "face_name"],
  ["Actors", "Face Index (0-7)", null, "face_index", "face_index"],
  ["Actors", "Initial Weapon ID", "weapon_id", "weapon_id", "equips[0]"],
  ["Actors", "Initial Shield ID", "armor1_id", "armor1_id", "equips[1]"],
  ["Actors", "Initial Helmet ID", "armor2_id", "armor2_id", "equips[2]"],
  ["Actors", "Initial Armor ID", "armor3_id", "armor3_id", "equips[3]"],
  ["Actors", "Initial Accessory ID", "armor4_id", "armor4_id", "equips[4]"],

  ["Classes", "Party Position", "position", "position", null],
  ["Classes", "Skill Command Name", null, "skill_name", null],
  ["Classes", "Custom Skill Name Enabled", null, "skill_name_valid", null],

  ["Skills", "SP Cost", "sp_cost", null, null],
  ["Skills", "MP Cost", null, "mp_cost", "mp_cost"],
  ["Skills", "Target Scope", "scope", "scope", "scope"],
  ["Skills", "Occasion", "occasion", "occasion", "occasion"],
  ["Skills", "Speed Modifier", null, "speed", "speed"],
  ["Skills", "User Animation ID", "animation1_id", null, null],
  ["Skills", "Target Animation ID", "animation2_id", null, null],
  ["Skills", "Animation ID", null, "animation_id", "animation_id"],
  ["Skills", "Common Event ID", "common_event_id", "common_event_id", null],
  ["Skills", "Power / Damage", "power", null, null],
  ["Skills", "Base Damage / Power", null, "base_damage", null],
  ["Skills", "Variance (%)", "variance", "variance", null],
  ["Skills", "ATK Influence (F)", "atk_f", "atk_f", null],
  ["Skills", "STR Influence (F)", "str_f", null, null],
  ["Skills", "MDEF Influence (F)", "mdef_f", null, null],
  ["Skills", "SPI Influence (F)", null, "spi_f", null],
  ["Skills", "Hit Rate (%)", "hit", "hit", "success_rate"],
  ["Skills", "Physical Attack", null, "physical_attack", null],
  ["Skills", "Ignore Defense", null, "ignore_defense", null],

  ["Items", "Price (Gold)", "price", "price", "price"],
  ["Items", "Occasion", "occasion", "occasion", "occasion"],
  ["Items", "Target Scope", "scope", "scope", "scope"],
  ["Items", "Speed Modifier", null, "speed", "speed"],
  ["Items", "User Animation ID", "animation1_id", null, null],
  ["Items", "Animation ID", null, "animation_id", "animation_id"],
  ["Items", "Common Event ID", "common_event_id", "common_event_id", null],
  ["Items", "Consumable", "consumable", "consumable", "consumable"],
  ["Items", "HP Recovery (%)", "recover_hp_rate", "hp_recovery_rate", null],
  ["Items", "HP Recovery (Flat)", "recover_hp", "hp_recovery", null],
  ["Items", "SP Recovery (%)", "recover_sp_rate", null, null],
  ["Items", "MP Recovery (Flat)", null, "mp_recovery", null],
  ["Items", "Growth Parameter", "parameter_type", "parameter_type", null],
  ["Items", "Growth Amount", "parameter_points", "parameter_points", null],
  ["Items", "PDEF Influence (F)", "pdef_f", null, null],
  ["Items", "Base Damage / Power", null, "base_damage", null],
  ["Items", "Variance (%)", "variance", "variance", null],

  ["Weapons", "Max HP", null, null, "params[0]"],
  ["Weapons", "Max MP", null, null, "params[1]"],
  ["Weapons", "ATK", "atk", "atk", "params[2]"],
  ["Weapons", "PDEF (Physical Defense)", "pdef", null, null],
  ["Weapons", "MDEF (Magic Defense)", "mdef", null, null],
  ["Weapons", "STR Bonus", "str_plus", null, null],
  ["Weapons", "INT Bonus", "int_plus", null, null],
  ["Weapons", "DEF", null, "def", "params[3]"],
  ["Weapons", "SPI (Spirit)", null, "spi", null],
  ["Weapons", "MAT (Magic Attack)", null, null, "params[4]"],
  ["Weapons", "MDF (Magic Defense)", null, null, "params[5]"],
  ["Weapons", "LUK (Luck)", null, null, "params[7]"],
  ["Weapons", "AGI (Agility)", null, "agi", "params[6]"],
  ["Weapons", "Hit Rate (%)", null, "hit", null],
  ["Weapons", "Critical Rate Bonus (%)", null, "critical_bonus", null],
  ["Weapons", "Weapon Type", null, null, "wtype_id"],
  ["Weapons", "Price (Gold)", "price", "price", "price"],
  ["Weapons", "Target Animation ID", "animation2_id", null, null],
  ["Weapons", "Animation ID", null, "animation_id", "animation_id"],
  ["Weapons", "Two-Handed", null, "two_handed", null],
  ["Weapons", "Attack Twice", null, "dual_attack", null],

  ["Armors", "Armor Type", "kind", "kind", "atype_id"],
  ["Armors", "Equipment Slot", null, null, "etype_id"],
  ["Armors", "Price (Gold)", "price", "price", "price"],
  ["Armors", "Max HP", null, null, "params[0]"],
  ["Armors", "Max MP", null, null, "params[1]"],
  ["Armors", "PDEF (Physical Defense)", "pdef", null, null],
  ["Armors", "DEF", null, "def", "params[3]"],
  ["Armors", "MDEF (Magic Defense)", "mdef", null, null],
  ["Armors", "Evasion (%)", "eva", "eva", null],
  ["Armors", "DEX Bonus", "dex_plus", null, null],
  ["Armors", "ATK", null, "atk", "params[2]"],
  ["Armors", "SPI (Spirit)", null, "spi", null],
  ["Armors", "MAT (Magic Attack)", null, null, "params[4]"],
  ["Armors", "MDF (Magic Defense)", null, null, "params[5]"],
  ["Armors", "LUK (Luck)", null, null, "params[7]"],
  ["Armors", "AGI (Agility)", null, "agi", "params[6]"],
  ["Armors", "Auto-Inflict State ID", "auto_state_id", null, null],
  ["Armors", "Auto HP Recovery (Regen)", null, "auto_hp_recover", null],
  ["Armors", "Prevent Critical Hits", null, "prevent_critical", null],

  ["Enemies", "Max HP", "maxhp", "maxhp", "params[0]"],
  ["Enemies", "Max SP", "maxsp", null, null],
  ["Enemies", "Max MP", null, "maxmp", "params[1]"],
  ["Enemies", "STR (Strength)", "str", null, null],
  ["Enemies", "INT (Intelligence)", "int", null, null],
  ["Enemies", "ATK", "atk", "atk", "params[2]"],
  ["Enemies", "PDEF (Physical Defense)", "pdef", null, null],
  ["Enemies", "MDEF (Magic Defense)", "mdef", null, null],
  ["Enemies", "Evasion (%)", "eva", "eva", null],
  ["Enemies", "User Animation ID", "animation1_id", null, null],
  ["Enemies", "Target Animation ID", "animation2_id", null, null],
  ["Enemies", "DEF", null, "def", "params[3]"],
  ["Enemies", "SPI (Spirit)", null, "spi", null],
  ["Enemies", "MAT (Magic Attack)", null, null, "params[4]"],
  ["Enemies", "MDF (Magic Defense)", null, null, "params[5]"],
  ["Enemies", "LUK (Luck)", null, null, "params[7]"],
  ["Enemies", "AGI (Agility)", "agi", "agi", "params[6]"],
  ["Enemies", "Hit Rate (%)", null, "hit", null],
  ["Enemies", "EXP", "exp", "exp", "exp"],
  ["Enemies", "Gold", "gold", "gold", "gold"],
  ["Enemies", "Battler Hue (0-360)", "battler_hue", "battler_hue", "battler_hue"],
  ["Enemies", "Can Land Critical Hits", null, "has_critical", null],
  ["Enemies", "Levitating Battler", null, "levitate", null],
  ["Enemies", "Drop Rate (%)", "treasure_prob", null, null],
  ["Enemies", "Drop Weapon ID", "weapon_id", null, null],

  ["States", "Priority (0-100)", null, "priority", "priority"],
  ["States", "Restriction", "restriction", "restriction", "restriction"],
  ["States", "Min Turns", "hold_turn", "hold_turn", null],
  ["States", "Auto-Release Chance (%)", "auto_release_prob", "auto_release_prob", null],
  ["States", "Release by Damage", null, "release_by_damage", "remove_by_damage"],
  ["States", "Removed at Battle End", "battle_only", "battle_only", "remove_at_battle_end"],
  ["States", "Slip Damage (Poison/Burn)", "slip_damage", "slip_damage", null],
  ["States", "Reduce Hit Ratio", null, "reduce_hit_ratio", null],
  ["States", "ATK Rate (%)", "atk_rate", "atk_rate", null],
  ["States", "DEF Rate (%)", null, "def_rate", null],
  ["States", "SPI Rate (%)", null, "spi_rate", null],
  ["States", "AGI Rate (%)", "agi_rate", "agi_rate", null],

  ["Troops", "Enemy ID", "members[0].enemy_id", "members[0].enemy_id", "members[0].enemy_id"],
  ["Troops", "X Position", "members[0].x", "members[0].x", "members[0].x"],
  ["Troops", "Y Position", "members[0].y", "members[0].y", "members[0].y"],
  ["Troops", "Appear Halfway", "members[0].hidden", "members[0].hidden", "members[0].hidden"],
  ["Troops", "Immortal", "members[0].immortal", "members[0].immortal", null],
];

const ENGINES: ClassEngine[] = ["xp", "vx", "vxace"];

function pathOn(row: (typeof FIELDS)[number], engine: ClassEngine): Path {
  return row[2 + ENGINES.indexOf(engine)];
}

/** A key, an entry of the list under it, or a key of a mapping in that list. */
function parsePath(path: string): { key: string; index?: number; field?: string } {
  const [, key, index, field] = /^(\w+)(?:\[(\d+)\])?(?:\.(\w+))?$/.exec(path) ?? [];
  return index === undefined ? { key } : { key, index: Number(index), field };
}

// A troop holds one member of the engine's class; a bare one a member with no keys.
function itemOf(engine: ClassEngine, tab: FormTab): PlainRecord {
  if (tab !== "Troops") return classItem(engine, tab);
  return { id: 1, name: "Sample", members: [classMember(engine)], pages: [] };
}

function keysOf(engine: ClassEngine, tab: FormTab): string[] {
  return tab === "Troops" ? ["id", "name", "members", "pages"] : classKeys(engine, tab);
}

function bareItem(tab: FormTab): PlainRecord {
  if (tab === "Actors") return { character_name: "Actor1" };
  return tab === "Troops" ? { members: [{}] } : {};
}

function renderItem(tab: FormTab, engine: ClassEngine, item: PlainRecord) {
  const onItemChange = vi.fn();
  render(
    <DatabaseEditor
      type={tab}
      items={[{ id: 1, ...item }]}
      engineType={engine}
      onItemChange={onItemChange}
      iconSetBase64=""
      projectPath=""
      canUndo={false}
      canRedo={false}
      typeNames={ACE_TYPE_NAMES}
    />,
  );
  return onItemChange;
}

/** The control of a labelled field, or the label of an asset field (which has no control of its own). */
function fieldOf(label: string): HTMLElement | null {
  const form = screen.getByTestId("database-panel");
  const labelled = [...form.querySelectorAll("label, span")].filter((node) => node.textContent === label);
  const control = screen.queryAllByLabelText(label, { exact: true })[0];
  return control ?? (labelled[0] as HTMLElement | undefined) ?? null;
}

/** Edits the field and answers the value written. */
function edit(control: HTMLElement): unknown {
  if (control instanceof HTMLSelectElement) {
    const other = [...control.options].find((option) => option.value !== control.value);
    fireEvent.change(control, { target: { value: other?.value } });
    return Number(other?.value);
  }
  if (control instanceof HTMLInputElement && control.type === "checkbox") {
    const next = !control.checked;
    fireEvent.click(control);
    return next;
  }
  if (control instanceof HTMLInputElement && control.type === "number") {
    fireEvent.change(control, { target: { value: "7" } });
    return 7;
  }
  if (control instanceof HTMLInputElement) {
    fireEvent.change(control, { target: { value: "Typed" } });
    return "Typed";
  }
  return undefined;
}

function written(item: PlainRecord, path: string, value: unknown): PlainRecord {
  const { key, index, field } = parsePath(path);
  if (index === undefined) return { [key]: value };
  const list = [...(item[key] as unknown[])];
  list[index] = field === undefined ? value : { ...(list[index] as PlainRecord), [field]: value };
  return { [key]: list };
}

describe.each(ENGINES)("the %s forms", (engine) => {
  it.each(TABS)("of %s show the fields of the engine's class, with or without its keys", (tab) => {
    const rows = FIELDS.filter((row) => row[0] === tab);
    const expected = rows.map((row) => [row[1], pathOn(row, engine) !== null]);
    for (const item of [bareItem(tab), itemOf(engine, tab)]) {
      renderItem(tab, engine, item);
      expect(rows.map((row) => [row[1], fieldOf(row[1]) !== null])).toEqual(expected);
      cleanup();
    }
  });

  it.each(TABS)("of %s write the class's own keys, and leave them out of Other Properties", (tab) => {
    const item = itemOf(engine, tab);
    const keys = keysOf(engine, tab);
    const onItemChange = renderItem(tab, engine, item);
    for (const row of FIELDS.filter((entry) => entry[0] === tab)) {
      const path = pathOn(row, engine);
      if (path === null) continue;
      expect(keys, `${row[1]} writes ${path}`).toContain(parsePath(path).key);
      expect(screen.queryByTestId(`other-${parsePath(path).key}`), row[1]).toBeNull();
      const control = fieldOf(row[1]);
      if (!(control instanceof HTMLInputElement || control instanceof HTMLSelectElement)) continue;
      onItemChange.mockClear();
      const value = edit(control);
      expect(onItemChange, row[1]).toHaveBeenCalledWith(1, written(item, path, value));
    }
  });
});

// engine, tab, an item that holds a key its engine's class lacks, the field over it, the patch
const HELD_ANYWAY: [ClassEngine, RoundTripTab, PlainRecord, string, PlainRecord][] = [
  ["vx", "Armors", { mdef: 3 }, "MDEF (Magic Defense)", { mdef: 7 }],
  ["xp", "States", { def_rate: 100 }, "DEF Rate (%)", { def_rate: 7 }],
  ["vxace", "Actors", { exp_basis: 25 }, "Base EXP", { exp_basis: 7 }],
];

describe("a field over a key the engine's class lacks", () => {
  it.each(HELD_ANYWAY)("%s %s %j shows %s and writes %j", (engine, tab, item, label, patch) => {
    const onItemChange = renderItem(tab, engine, item);
    fireEvent.change(screen.getByLabelText(label), { target: { value: "7" } });
    expect(onItemChange).toHaveBeenCalledWith(1, patch);
  });

  it("leaves a VX Ace stat alone where the item's params is no list", () => {
    renderItem("Weapons", "vxace", { params: { x: 8 } });
    expect(screen.queryByLabelText("ATK")).toBeNull();
    expect(screen.queryByLabelText("Price (Gold)")).not.toBeNull();
  });
});
