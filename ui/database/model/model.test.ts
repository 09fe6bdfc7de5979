import { describe, expect, it } from "vitest";
import en from "../../locales/en.json";
import { otherPropertyEntries } from "./formKeys";
import { itemLocks, matchesFilter, rowDetails, rowPicture } from "./itemList";
import { parseIntOr, typedInteger } from "./numbers";
import {
  armorKindOptions,
  equipSlotOptions,
  restrictionOptions,
  scopeOptions,
  weaponTypeOptions,
  type OptionSpec,
} from "./options";
import { NO_TYPE_NAMES, typeNamesOf } from "./typeNames";
import { parseYamlList } from "../../foundation/yaml";
import type { EngineType } from "../../foundation/model";
import { binaryKeysOfItems } from "./binaryKeys";

describe("reading typed numbers", () => {
  it.each([
    ["12abc", 12, 12],
    ["3.9", 3, 3],
    ["  -7x", -7, -7],
    ["+5", 5, 5],
    ["-0", -0, 0],
    ["", 9, 9],
    ["abc", 9, 9],
    ["99999999999999999999", 1e20, null],
    ["9007199254740993", 9007199254740992, null],
    ["1e21", 1, 1],
  ])("%j reads as %d and writes %j", (text, read, written) => {
    expect(parseIntOr(text, 9)).toBe(read);
    expect(typedInteger(text, 9)).toBe(written);
  });

  it("keeps a number as it is and defaults to 0", () => {
    expect(parseIntOr(2.5)).toBe(2.5);
    expect(parseIntOr(undefined)).toBe(0);
    expect(typedInteger(2.5, 0)).toBeNull();
  });
});

describe("the item list", () => {
  it.each([
    ["1", [1, 10, 21]],
    ["SWORD", [10]],
    ["2", [21]],
    ["", [1, 10, 21]],
  ])("filter %j keeps %j", (filter, ids) => {
    const items = [
      { id: 1, name: "Potion" },
      { id: 10, name: "Long Sword" },
      { id: 21, name: "Elixir" },
    ];
    expect(items.filter((item) => matchesFilter(item.name, item.id, filter)).map((item) => item.id)).toEqual(ids);
  });

  it("locks items without a usable id and later items of a repeated id", () => {
    expect(
      itemLocks([{ id: 1 }, { name: "no id" }, { id: 1 }, { id: null }, { id: "7" }, { id: [] }, { id: 2 }]),
    ).toEqual([null, "noId", "duplicateId", "noId", null, "noId", null]);
  });

  it.each([
    ["an icon index first", "Items", { icon_index: 5, icon_name: "x" }, { kind: "icon", index: 5 }],
    ["an XP icon file", "Items", { icon_name: "001-Weapon01" }, { kind: "iconFile", name: "001-Weapon01" }],
    [
      "an actor's sprite",
      "Actors",
      { character_name: "Actor1", character_index: 3 },
      { kind: "sprite", name: "Actor1", index: 3, hue: 0 },
    ],
    ["no sprite on another tab", "Enemies", { character_name: "Actor1" }, { kind: "none" }],
    ["no sprite without a name", "Actors", { character_name: "" }, { kind: "none" }],
  ] as const)("pictures %s", (_name, type, item, picture) => {
    expect(rowPicture(item, type, new Set())).toEqual(picture);
  });

  it("details only the keys an item has", () => {
    expect(rowDetails({ price: 50, mp_cost: 5 })).toEqual([
      { kind: "price", value: "50" },
      { kind: "mpCost", value: "5" },
    ]);
    expect(rowDetails({ name: "x" })).toEqual([]);
    // A VX Ace enemy's Max HP is the first of its params; a weapon's params are no HP.
    expect(rowDetails({ battler_name: "Slime", params: [120, 0, 14, 10, 10, 10, 10, 10] })).toEqual([
      { kind: "maxhp", value: "120" },
    ]);
    expect(rowDetails({ price: 50, params: [0, 0, 14, 0, 0, 0, 0, 0] })).toEqual([{ kind: "price", value: "50" }]);
  });
});

describe("Other Properties", () => {
  it("lists the plain fields no form handles, in the item's order", () => {
    const skill = { id: 1, custom_flag: true, tags: ["a"], mp_cost: 5, rate: 1.5, extra: null, label: "x", note: "" };
    expect(otherPropertyEntries(skill, "Skills")).toEqual([
      ["custom_flag", true],
      ["rate", 1.5],
      ["label", "x"],
    ]);
  });
});

const label = (key: string) => (en.database as Record<string, string>)[key.replace("database.", "")];

describe("choices by engine", () => {
  it.each([
    ["xp", [0, 1, 2, 3, 4, 5, 6, 7], "One Ally"],
    ["vx", [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11], "One Enemy, Dual"],
    ["vxace", [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11], "Random Enemy"],
  ] as const)("target scopes on %s: values %j, 3 is %j", (engine, values, three) => {
    const options = scopeOptions(engine as EngineType);
    expect(options.map((option) => option.value)).toEqual(values);
    expect(label(options[3].label)).toBe(three);
    for (const option of options) expect(label(option.label)).toBeTruthy();
  });

  it.each([
    ["xp", ["None", "Cannot Use Skills", "Always Attack Enemies", "Always Attack Allies", "Cannot Move"]],
    [
      "vx",
      [
        "None",
        "Cannot Use Skills",
        "Always Attack Enemies",
        "Always Attack Allies",
        "Cannot Move",
        "Cannot Move or Evade",
      ],
    ],
    ["vxace", ["None", "Attack Enemy", "Attack Anyone", "Attack Ally", "Cannot Move"]],
  ] as const)("state restrictions on %s", (engine, labels) => {
    const options = restrictionOptions(engine);
    expect(options.map((option) => label(option.label))).toEqual(labels);
    expect(options.map((option) => option.value)).toEqual(labels.map((_, i) => i));
  });
});

describe("VX Ace's type choices", () => {
  const shown = (options: OptionSpec[]) =>
    options.map((option) => [option.value, "text" in option ? option.text : label(option.label)]);
  const names = typeNamesOf({
    armor_types: ["", "Light Armor", null, "Shield"],
    weapon_types: [null, "Sword"],
    terms: { etypes: ["Weapon", "Buckler", "Hat", "", "Ring"] },
  });

  it("offer None and the game's names by id, an unnamed id by its number", () => {
    expect(shown(armorKindOptions("vxace", names))).toEqual([
      [0, "None"],
      [1, "Light Armor"],
      [2, "#2"],
      [3, "Shield"],
    ]);
    expect(shown(weaponTypeOptions("vxace", names))).toEqual([
      [0, "None"],
      [1, "Sword"],
    ]);
    expect(shown(armorKindOptions("vxace", NO_TYPE_NAMES))).toEqual([[0, "None"]]);
  });

  it("name the equipment slots 1 to 4 by the game's terms, else by the four kinds", () => {
    expect(shown(equipSlotOptions("vxace", names))).toEqual([
      [1, "Buckler"],
      [2, "Hat"],
      [3, "Body Armor"],
      [4, "Ring"],
    ]);
    expect(shown(equipSlotOptions("vxace", typeNamesOf({ terms: 3 })))).toEqual([
      [1, "Shield"],
      [2, "Helmet"],
      [3, "Body Armor"],
      [4, "Accessory"],
    ]);
  });

  it("leave XP and VX armors their kinds", () => {
    for (const engine of ["xp", "vx"] as const)
      expect(shown(armorKindOptions(engine, names)).map(([value]) => value)).toEqual([0, 1, 2, 3]);
  });
});

describe("binary texts of a list document", () => {
  it("are found per item in the items' order, also without an id or with a repeated one", () => {
    const { doc, items } = parseYamlList(
      "- null\n- id: 1\n  name: !binary gqCCog==\n- name: !binary //4A\n  note: plain\n- 7\n- id: 1\n  note: !binary AAE=\n- [1, 2]\n",
    );
    const keys = binaryKeysOfItems(doc);
    expect(keys).toHaveLength(items.length);
    expect(keys.map((set) => (set ? [...set] : []))).toEqual([["name"], ["name"], ["note"], []]);
  });
});
