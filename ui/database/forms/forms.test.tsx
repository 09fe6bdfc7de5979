import "../../foundation/page/i18n";
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { EngineType, PlainRecord } from "../../foundation/model";
import { DatabaseEditor } from "../editor/DatabaseEditor";
import type { DatabaseTab } from "../model/databaseTabs";

afterEach(cleanup);

function renderItem(type: DatabaseTab, engineType: EngineType, item: PlainRecord, binary: string[] = []) {
  const onItemChange = vi.fn();
  render(
    <DatabaseEditor
      type={type}
      items={[{ id: 1, ...item }]}
      engineType={engineType}
      onItemChange={onItemChange}
      iconSetBase64=""
      projectPath=""
      canUndo={false}
      canRedo={false}
      binaryFields={[new Set(binary)]}
    />,
  );
  return onItemChange;
}

type Action = { type: string } | { choose: string } | { toggle: true };

function act(label: string, action: Action) {
  const field = screen.getByLabelText(label);
  if ("toggle" in action) fireEvent.click(field);
  else fireEvent.change(field, { target: { value: "type" in action ? action.type : action.choose } });
}

// engine, tab, item, field label, what the user does, the patch (null: nothing written)
const EDITS: [EngineType, DatabaseTab, PlainRecord, string, Action, PlainRecord | null][] = [
  ["xp", "Actors", {}, "Final Level", { type: "50" }, { final_level: 50 }],
  ["vxace", "Actors", {}, "Max Level", { type: "50" }, { max_level: 50 }],
  ["xp", "Actors", { class_id: 4 }, "Class ID", { type: "" }, { class_id: 1 }],
  ["vx", "Actors", {}, "Critical Rate Bonus (%)", { type: "150" }, { critical_bonus: 150 }],
  ["xp", "Actors", {}, "Character Hue (0-360)", { type: "3.9" }, { character_hue: 3 }],
  ["vxace", "Actors", { character_name: "Actor1" }, "Sprite Index (0-7)", { type: "5" }, { character_index: 5 }],
  ["vx", "Actors", {}, "Face Index (0-7)", { type: "-0" }, { face_index: 0 }],
  ["vxace", "Actors", {}, "Initial Shield ID", { type: "99999999999999999999" }, null],
  ["xp", "Actors", {}, "Lock Weapon", { toggle: true }, { weapon_fix: true }],
  ["vx", "Actors", {}, "Dual Wield (Two Swords)", { toggle: true }, { two_swords_style: true }],
  ["vx", "Classes", {}, "Party Position", { choose: "2" }, { position: 2 }],
  ["vx", "Classes", {}, "Skill Command Name", { type: "Magic" }, { skill_name: "Magic" }],
  [
    "vx",
    "Classes",
    { skill_name_valid: 1 },
    "Custom Skill Name Enabled",
    { toggle: true },
    { skill_name_valid: false },
  ],
  ["xp", "Skills", {}, "SP Cost", { type: "10" }, { sp_cost: 10 }],
  ["vx", "Skills", {}, "MP Cost", { type: "10" }, { mp_cost: 10 }],
  ["xp", "Skills", {}, "Power / Damage", { type: "-20" }, { power: -20 }],
  ["vx", "Skills", {}, "Base Damage / Power", { type: "-20" }, { base_damage: -20 }],
  ["vxace", "Skills", {}, "Hit Rate (%)", { type: "150" }, { success_rate: 150 }],
  ["vxace", "Skills", { success_rate: 90 }, "Hit Rate (%)", { type: "" }, { success_rate: 100 }],
  ["vx", "Skills", {}, "Target Scope", { choose: "3" }, { scope: 3 }],
  ["xp", "Skills", {}, "STR Influence (F)", { type: "40" }, { str_f: 40 }],
  ["vx", "Skills", {}, "SPI Influence (F)", { type: "40" }, { spi_f: 40 }],
  ["vx", "Skills", {}, "Speed Modifier", { type: "-5" }, { speed: -5 }],
  ["xp", "Skills", {}, "Target Animation ID", { type: "7" }, { animation2_id: 7 }],
  ["xp", "Items", {}, "HP Recovery (%)", { type: "25" }, { recover_hp_rate: 25 }],
  ["vx", "Items", {}, "HP Recovery (%)", { type: "25" }, { hp_recovery_rate: 25 }],
  ["xp", "Items", {}, "SP Recovery (Flat)", { type: "30" }, { recover_sp: 30 }],
  ["vx", "Items", {}, "MP Recovery (Flat)", { type: "30" }, { mp_recovery: 30 }],
  ["xp", "Items", {}, "Growth Parameter", { choose: "6" }, { parameter_type: 6 }],
  ["vxace", "Items", { variance: 5 }, "Variance (%)", { type: "" }, { variance: 20 }],
  ["vxace", "Items", { consumable: true }, "Consumable", { toggle: true }, { consumable: false }],
  ["vxace", "Items", {}, "Animation ID", { type: "12abc" }, { animation_id: 0 }],
  ["vx", "Weapons", { hit: 80 }, "Hit Rate (%)", { type: "" }, { hit: 95 }],
  ["xp", "Weapons", {}, "PDEF (Physical Defense)", { type: "12" }, { pdef: 12 }],
  ["xp", "Weapons", {}, "INT Bonus", { type: "-3" }, { int_plus: -3 }],
  ["vx", "Weapons", {}, "Attack Twice", { toggle: true }, { dual_attack: true }],
  ["vx", "Weapons", { critical_bonus: false }, "Critical Rate Bonus (%)", { toggle: true }, { critical_bonus: true }],
  ["vx", "Actors", { critical_bonus: true }, "Critical Rate Bonus (%)", { toggle: true }, { critical_bonus: false }],
  ["vxace", "Armors", {}, "Equipment Slot", { choose: "3" }, { etype_id: 3 }],
  ["vxace", "Armors", { atype_id: 2 }, "Armor Type", { choose: "0" }, { atype_id: 0 }],
  ["xp", "Armors", {}, "PDEF (Physical Defense)", { type: "8" }, { pdef: 8 }],
  ["vxace", "Armors", { params: [0, 0, 0, 2, 0, 0, 0, 0] }, "DEF", { type: "8" }, { params: [0, 0, 0, 8, 0, 0, 0, 0] }],
  ["xp", "Armors", {}, "Auto-Inflict State ID", { type: "3" }, { auto_state_id: 3 }],
  ["vx", "Armors", {}, "1/2 MP Cost", { toggle: true }, { half_mp_cost: true }],
  [
    "vxace",
    "Enemies",
    { params: [500, 0, 9, 9, 9, 9, 9, 9] },
    "Max HP",
    { type: "" },
    { params: [1, 0, 9, 9, 9, 9, 9, 9] },
  ],
  ["xp", "Enemies", {}, "Max SP", { type: "40" }, { maxsp: 40 }],
  ["vx", "Enemies", { eva: 9 }, "Evasion (%)", { type: "" }, { eva: 5 }],
  ["xp", "Enemies", { eva: 9 }, "Evasion (%)", { type: "" }, { eva: 0 }],
  ["xp", "Enemies", {}, "Drop Rate (%)", { type: "40" }, { treasure_prob: 40 }],
  ["xp", "Enemies", {}, "Drop Armor ID", { type: "2" }, { armor_id: 2 }],
  ["vx", "Enemies", {}, "Levitating Battler", { toggle: true }, { levitate: true }],
  ["vxace", "Enemies", {}, "Battler Hue (0-360)", { type: "180" }, { battler_hue: 180 }],
  ["xp", "States", { priority: 10 }, "Priority (0-100)", { type: "" }, { priority: 50 }],
  ["vx", "States", {}, "Restriction", { choose: "5" }, { restriction: 5 }],
  ["xp", "States", {}, "ATK Rate (%)", { type: "" }, { atk_rate: 100 }],
  ["vx", "States", {}, "Slip Damage (Poison/Burn)", { toggle: true }, { slip_damage: true }],
];

describe("form fields write one key of the item", () => {
  it.each(EDITS)("%s %s %j: %s %j writes %j", (engine, type, item, label, action, patch) => {
    const onItemChange = renderItem(type, engine, item);
    act(label, action);
    if (patch === null) expect(onItemChange).not.toHaveBeenCalled();
    else expect(onItemChange).toHaveBeenCalledWith(1, patch);
  });
});

// engine, tab, item, labels shown, labels not shown
const LAYOUTS: [EngineType, DatabaseTab, PlainRecord, string[], string[]][] = [
  [
    "xp",
    "Actors",
    {},
    ["Final Level", "Lock Weapon", "Battler Hue (0-360)"],
    ["Max Level", "Face Index (0-7)", "Super Guard", "Sprite Index (0-7)"],
  ],
  [
    "vxace",
    "Actors",
    { character_name: "Actor1" },
    ["Max Level", "Sprite Index (0-7)"],
    ["Final Level", "Lock Weapon", "Super Guard"],
  ],
  ["vx", "Actors", { character_name: "!$Door" }, ["Face Index (0-7)"], ["Sprite Index (0-7)"]],
  ["vx", "Weapons", {}, ["Hit Rate (%)", "SPI (Spirit)"], ["PDEF (Physical Defense)", "STR Bonus"]],
  ["xp", "Enemies", {}, ["Drop Item ID", "MDEF (Magic Defense)"], ["Levitating Battler", "SPI (Spirit)"]],
  ["xp", "States", {}, ["ATK Rate (%)", "AGI Rate (%)"], ["SPI Rate (%)", "DEF Rate (%)"]],
];

describe("engine variants", () => {
  it.each(LAYOUTS)("%s %s %j shows %j and not %j", (engine, type, item, shown, hidden) => {
    renderItem(type, engine, item);
    for (const label of shown) expect(screen.getByLabelText(label)).toBeInTheDocument();
    for (const label of hidden) expect(screen.queryByLabelText(label)).toBeNull();
  });
});

// engine, tab, item, label, what the field shows
const SHOWN: [EngineType, DatabaseTab, PlainRecord, string, string][] = [
  ["vxace", "Skills", {}, "Hit Rate (%)", "100"],
  ["vxace", "Skills", { success_rate: null }, "Hit Rate (%)", "100"],
  ["vx", "Skills", { hit: "oops" }, "Variance (%)", "20"],
  ["vxace", "States", {}, "Priority (0-100)", "50"],
  ["vx", "Enemies", {}, "Evasion (%)", "5"],
  ["vx", "Skills", { scope: 4 }, "Target Scope", "Random Enemy"],
  ["vxace", "Skills", { scope: 3 }, "Target Scope", "Random Enemy"],
  ["vx", "Skills", { scope: 3 }, "Target Scope", "One Enemy, Dual"],
  ["vxace", "Skills", { scope: 12 }, "Target Scope", "12 (other)"],
  ["vx", "States", { restriction: 5 }, "Restriction", "Cannot Move or Evade"],
  ["vxace", "States", { restriction: 5 }, "Restriction", "5 (other)"],
  ["xp", "States", { restriction: 1 }, "Restriction", "Cannot Use Skills"],
  ["vxace", "States", { restriction: 1 }, "Restriction", "Attack Enemy"],
  ["xp", "Classes", { position: "rear" }, "Party Position", "rear (other)"],
  ["vxace", "Armors", { atype_id: 0 }, "Armor Type", "None"],
  ["vxace", "Armors", { atype_id: 3 }, "Armor Type", "3 (other)"],
  ["vxace", "Armors", {}, "Equipment Slot", "Shield"],
  ["vxace", "Armors", { etype_id: 2 }, "Equipment Slot", "Helmet"],
  ["vxace", "Armors", { etype_id: 0 }, "Equipment Slot", "0 (other)"],
  ["vxace", "Weapons", {}, "Weapon Type", "None"],
  ["vxace", "Weapons", { params: [-50, 30, 0, 0, 0, 0, 0, 0] }, "Max MP", "30"],
];

describe("what the fields show", () => {
  it.each(SHOWN)("%s %s %j: %s shows %j", (engine, type, item, label, text) => {
    renderItem(type, engine, item);
    const field = screen.getByLabelText(label) as HTMLInputElement | HTMLSelectElement;
    const shown = field instanceof HTMLSelectElement ? field.selectedOptions[0]?.textContent : field.value;
    expect(shown).toBe(text);
  });

  it("writes nothing for a stored value outside the choices until another is picked", () => {
    const onItemChange = renderItem("Skills", "vx", { scope: 12 });
    const scope = screen.getByLabelText("Target Scope") as HTMLSelectElement;
    expect([...scope.options].map((option) => option.value)).toEqual([
      ...Array.from({ length: 12 }, (_, i) => String(i)),
      "12",
    ]);
    expect(onItemChange).not.toHaveBeenCalled();
    fireEvent.change(scope, { target: { value: "11" } });
    expect(onItemChange).toHaveBeenCalledWith(1, { scope: 11 });
  });
});

describe("binary texts", () => {
  it("show a marker in every field over them and write nothing", () => {
    const onItemChange = renderItem(
      "Classes",
      "vxace",
      { name: "gqCCog==", description: "AAEC", note: "AAED", skill_name: "AAEE", nickname: "AAEF", icon_index: 3 },
      ["name", "description", "note", "skill_name", "nickname"],
    );
    const marked = screen.getAllByDisplayValue("(binary data, not editable)");
    expect(marked.map((field) => field.getAttribute("data-testid"))).toEqual([
      "database-name",
      "database-description",
      "field-skill_name",
      "other-nickname",
      "database-note",
    ]);
    for (const field of marked) {
      expect(field).toBeDisabled();
      fireEvent.change(field, { target: { value: "Typed" } });
    }
    expect(screen.queryByDisplayValue(/AAE|gqCC/)).toBeNull();
    expect(screen.getAllByRole("option")[0]).toHaveTextContent("(binary data, not editable)");
    expect(onItemChange).not.toHaveBeenCalled();
  });
});
