import { describe, expect, it as test } from "vitest";
import en from "./en.json";
import it from "./it.json";

type Tree = { [key: string]: string | Tree };

function flatten(tree: Tree, prefix = ""): Map<string, string> {
  const out = new Map<string, string>();
  for (const [key, value] of Object.entries(tree)) {
    if (typeof value === "string") out.set(prefix + key, value);
    else for (const [k, v] of flatten(value, `${prefix}${key}.`)) out.set(k, v);
  }
  return out;
}

function placeholders(text: string): string[] {
  return [...new Set([...text.matchAll(/\{\{(\w+)\}\}/g)].map((m) => m[1]))].sort();
}

// Groups in catalogue order with the number of keys each holds.
const GROUPS: [string, number][] = [
  ["app", 26],
  ["sync", 7],
  ["header", 24],
  ["sidebar", 20],
  ["settings", 37],
  ["database", 277],
  ["commonEvents", 14],
  ["systemSettings", 104],
  ["scripts", 14],
  ["maps", 35],
  ["mapProperties", 61],
  ["tilesetPalette", 10],
  ["mapCanvas", 57],
  ["eventEditor", 114],
  ["moveRoute", 99],
  ["templates", 25],
  ["common", 5],
  ["commandEdit", 104],
  ["addCommand", 13],
  ["dataPicker", 32],
  ["assetPicker", 43],
  ["iconPreview", 1],
  ["commands", 127],
  ["commandSummaries", 51],
  ["globalSearch", 123],
  ["toast", 7],
  ["terms", 64],
  ["switchesVariables", 31],
  ["welcome", 7],
  ["tilesetEditor", 26],
  ["hostText", 14],
];

// Looked up by the folder picker and the variable condition, but no screen lists them.
const EXTRA_KEYS = ["header.selectProjectDirectory", "eventEditor.greaterOrEqual"];

const PLURAL_FORMS = [
  "moveRoute.commandsCount_other",
  "templates.pageCount_one",
  "templates.pageCount_other",
  "templates.unstarInstancesWarning_one",
  "templates.unstarInstancesWarning_other",
  "templates.unstarOptionDeleteDesc_one",
  "templates.unstarOptionDeleteDesc_other",
  "globalSearch.resultsCount_one",
  "globalSearch.resultsCount_other",
  "globalSearch.usagesCount_one",
  "globalSearch.usagesCount_other",
  "globalSearch.replaceErrorsTitle_one",
  "globalSearch.replaceErrorsTitle_other",
  "globalSearch.problemsTitle_one",
  "globalSearch.problemsTitle_other",
];

// Texts the screens show that no fixed English wording binds: each has an Italian text of its own.
const TRANSLATED: string[] = [
  // The database tabs' names in the filter box and the item header.
  ...[
    "actors",
    "classes",
    "skills",
    "items",
    "weapons",
    "armors",
    "enemies",
    "troops",
    "states",
    "animations",
    "tilesets",
  ].map((tab) => `sidebar.${tab}`),
  "database.mat",
  "database.mdf",
  "database.luk",
  "systemSettings.dropNamesConfirm",
  "switchesVariables.dropNamesConfirm",
];

const enKeys = flatten(en as Tree);
const itKeys = flatten(it as Tree);

function keysOf(group: string): string[] {
  return [...enKeys.keys()].filter((k) => k.startsWith(`${group}.`) && !EXTRA_KEYS.includes(k));
}

describe("message catalogues", () => {
  test("hold the same keys with the same placeholders in both languages", () => {
    expect([...itKeys.keys()].filter((k) => !enKeys.has(k))).toEqual([]);
    expect([...enKeys.keys()].filter((k) => !itKeys.has(k))).toEqual([]);
    const differing = [...enKeys].filter(
      ([k, text]) => placeholders(text).join() !== placeholders(itKeys.get(k) ?? "").join(),
    );
    expect(differing.map(([k]) => k)).toEqual([]);
  });

  test("define exactly the listed groups, in order, with their key counts", () => {
    for (const catalogue of [en, it]) {
      expect(Object.keys(catalogue)).toEqual(GROUPS.map(([name]) => name));
    }
    expect(Object.fromEntries(GROUPS.map(([name]) => [name, keysOf(name).length]))).toEqual(Object.fromEntries(GROUPS));
    const total = GROUPS.reduce((sum, [, count]) => sum + count, 0);
    expect(enKeys.size).toBe(total + EXTRA_KEYS.length);
    for (const key of EXTRA_KEYS) expect(enKeys.has(key)).toBe(true);
  });

  test("hold the run-time key families complete", () => {
    const family = (pattern: RegExp) => [...enKeys.keys()].filter((k) => pattern.test(k));
    expect(family(/^commands\.code_\d+$/)).toHaveLength(115);
    expect(family(/^commands\.code_60\d$/)).toEqual([
      "commands.code_601",
      "commands.code_602",
      "commands.code_603",
      "commands.code_604",
      "commands.code_605",
    ]);
    expect(family(/^commands\.xp_code_\d+$/).map((k) => k.split("_").pop())).toEqual([
      "104",
      "105",
      "202",
      "203",
      "204",
      "205",
      "206",
      "221",
      "222",
      "312",
      "332",
    ]);
    expect(family(/^moveRoute\.cmd_\d+$/)).toEqual(Array.from({ length: 45 }, (_, i) => `moveRoute.cmd_${i + 1}`));
    expect(family(/^eventEditor\.move(Speed|Freq)\d$/)).toHaveLength(11);
    expect(Object.keys(en.assetPicker.types)).toEqual([
      "bgm",
      "bgs",
      "me",
      "se",
      "audio",
      "parallax",
      "title",
      "character",
      "face",
      "battler",
      "picture",
      "animation",
      "custom",
    ]);
  });

  test("carry plural forms only where they are defined", () => {
    expect([...enKeys.keys()].filter((k) => /_(one|other)$/.test(k))).toEqual(PLURAL_FORMS);
    expect(enKeys.get("moveRoute.commandsCount")).toBe("{{count}} command");
  });

  test("use 86 placeholder names and never nest another key", () => {
    const names = new Set([...enKeys.values()].flatMap(placeholders));
    expect(names.size).toBe(86);
    for (const catalogue of [enKeys, itKeys]) {
      const bad = [...catalogue].filter(([, text]) => text.trim() === "" || text.includes("$t("));
      expect(bad).toEqual([]);
    }
  });

  test("give every text without a fixed English wording an Italian one", () => {
    const same = TRANSLATED.filter((key) => !enKeys.has(key) || itKeys.get(key) === enKeys.get(key));
    expect(same).toEqual([]);
  });

  test("name the program the same in both languages", () => {
    expect(en.app.title).toBe("Velk Studio");
    expect(it.app.title).toBe("Velk Studio");
  });
});
