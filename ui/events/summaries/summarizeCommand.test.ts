import { afterAll, beforeAll, describe, expect, it as test } from "vitest";
import { setLanguage } from "../../foundation/page/i18n";
import { summarizeCommand } from "./summarizeCommand";
import type { CommandContext } from "../../foundation/model";

const names = {
  maps: [{ id: 1, name: "Town" }],
  switches: [null, "Door"],
  variables: [null, "Steps"],
  commonEvents: [{ id: 1, name: "Heal" }],
  items: [{ id: 1, name: "Potion" }],
};
const ACE: CommandContext = { engineType: "vxace", ...names };
const VX: CommandContext = { engineType: "vx", ...names };
const XP: CommandContext = { engineType: "xp", ...names };
const NONE = undefined;
const route = { repeat: false, skippable: false, list: [{ code: 0, parameters: [] }] };
const long = "x".repeat(100);

type Case = [label: string, context: CommandContext | undefined, code: unknown, p: unknown, expected: string];

const cases: Case[] = [
  ["end", ACE, 0, [], ""],
  ["text on XP", XP, 101, ["Hi"], '"Hi"'],
  ["text setup", ACE, 101, ["Actor1", 2, 1, 0], "Face: Actor1 (2), Pos: Top, Bg: Dim"],
  ["text setup without a context", NONE, 101, ["", 0, 2, 1], "Face: No Face, Pos: Middle, Bg: Transparent"],
  ["text with one text parameter", ACE, 101, ["only"], '"only"'],
  ["text line", ACE, 401, ["Hello"], '"Hello"'],
  ["empty text line", ACE, 401, [], '""'],
  ["choices", ACE, 102, [["Yes", "No"], 1], "[Yes, No]"],
  ["choices that are not a list", ACE, 102, ["Yes"], "[]"],
  ["choice line", ACE, 402, [1, "No"], '[Choice #2]: "No"'],
  ["input number", ACE, 103, [1, 0], "Variable: [Steps], Digits: 1"],
  ["branch on a switch", ACE, 111, [0, 1, 0], "Switch [Door] == ON"],
  ["branch on a variable", ACE, 111, [1, 1, 0, 5, 5], "Variable [Steps] != 5"],
  ["branch on two variables", ACE, 111, [1, 1, 1, 2], "Variable [Steps] == Var #2"],
  ["branch on a self switch", ACE, 111, [2, "B", 1], "Self Switch [B] == OFF"],
  ["branch of another type", ACE, 111, [12, "$x > 1"], "Condition Type: 12, ID: $x > 1"],
  ["named common event", ACE, 117, [1], "Common Event #1: Heal"],
  ["unnamed common event", NONE, 117, [2], "Common Event #2"],
  ["label", ACE, 118, ["end"], 'Label: "end"'],
  ["jump", ACE, 119, [], 'Jump to: ""'],
  ["one switch", ACE, 121, [1, 1, 0], "[Door] = ON"],
  ["switch range", ACE, 121, [1, 3, 1], "[Door] .. [Switch #3] = OFF"],
  ["variable constant", ACE, 122, [1, 1, 0, 0, 5], "[Steps] = 5"],
  ["variable from a variable", ACE, 122, [1, 1, 1, 1, 2], "[Steps] += Var #2"],
  ["variable at random", ACE, 122, [1, 1, 0, 2, 1, 6], "[Steps] = Random (1..6)"],
  ["variable from game data on VX Ace", ACE, 122, [1, 1, 0, 3, 7, 0, 2], "[Steps] = Game Data [3,7,0,2]"],
  [
    "variable from a script on VX Ace",
    NONE,
    122,
    [1, 1, 3, 4, "$game_party.gold"],
    "[Var #1] *= Script: $game_party.gold",
  ],
  ["variable from an actor on XP", XP, 122, [1, 1, 0, 4, 1, 0], "[Steps] = Game Data [4,1,0]"],
  ["variable from the party on VX", VX, 122, [1, 1, 0, 7, 2], "[Steps] = Game Data [7,2]"],
  ["variable with an operator out of range", ACE, 122, [1, 1, 9, 0, 1], "[Steps] ? 1"],
  ["self switch", ACE, 123, ["B", 1], "[B] = OFF"],
  ["self switch without parameters", ACE, 123, [], "[A] = OFF"],
  ["gold", ACE, 125, [0, 0, 100], "Gold + 100"],
  ["gold from a variable", ACE, 125, [1, 1, 2], "Gold - Var #2"],
  ["items", ACE, 126, [1, 0, 0, 3], "[Potion] + 3"],
  ["items from a variable", ACE, 126, [2, 1, 1, 1], "[Item #2] - Steps"],
  ["transfer to a named map", ACE, 201, [0, 1, 5, 6, 2, 0], "Map #1 (Town) at (5, 6), Dir: Down"],
  ["transfer to another map", ACE, 201, [0, 2, 5, 6, 8], "Map #2 at (5, 6), Dir: Up"],
  ["transfer by variables", ACE, 201, [1, 3, 4, 5, 6], "Map Var #3 at (Var #4, Var #5), Dir: Right"],
  ["transfer, odd direction", NONE, 201, [0, 1, 5, 6, 5], "Map #1 at (5, 6), Dir: Left"],
  ["transfer, direction out of range", NONE, 201, [0, 1, 5, 6, 20], "Map #1 at (5, 6), Dir: None"],
  ["transfer without parameters", NONE, 201, [], "Map #1 at (0, 0), Dir: None"],
  [
    "transfer to a map known by its file",
    { mapFiles: ["Map004.yaml"] },
    201,
    [0, 4, 1, 1, 4],
    "Map #4 (Map004) at (1, 1), Dir: Left",
  ],
  ["fog tone on XP", XP, 205, [{ red: 10, green: 20, blue: 30, gray: 0 }, 20], "RGB: (10, 20, 30), 20 frames"],
  ["route", ACE, 205, [-1, route], "Target: Player"],
  ["route without a context", NONE, 205, [0, route], "Target: This Event"],
  ["route on XP", XP, 209, [3, route], "Target: Event #3"],
  ["route step", ACE, 505, [{ code: 1, parameters: [] }], "Move Down"],
  ["route step with a named switch", ACE, 509, [{ code: 27, parameters: [1] }], "Switch [1 (Door)] = ON"],
  ["route step without a code", ACE, 505, [{ parameters: [] }], ""],
  ["route step that is not a mapping", ACE, 505, [5], ""],
  ["animation", XP, 207, [0, 5], "Anim #5 on This Event"],
  ["transparency", XP, 208, [0], "Transparency: ON"],
  ["wait for moves", XP, 210, [], "Wait for Move's Completion"],
  ["erase", XP, 116, [], "Erase Event"],
  ["windowskin", XP, 131, [], 'Windowskin: "None"'],
  [
    "tint from the engine's data",
    ACE,
    223,
    [{ red: -68, green: 0, blue: 17.5, gray: 68 }, 30, true],
    "RGB: (-68, 0, 17.5), 30 frames",
  ],
  ["tint from the page", ACE, 223, [{ r: 1, g: 2, b: 3, a: 4 }, 30, true], "RGB: (1, 2, 3), 30 frames"],
  ["tint without parameters", ACE, 223, [], "RGB: (0, 0, 0), 60 frames"],
  ["wait", ACE, 230, [90], "90 frames (1.5s)"],
  ["wait without parameters", ACE, 230, [], "0 frames (0.0s)"],
  ["wait on XP, in twentieths of a second", XP, 106, [60], "60 frames (3.0s)"],
  ["picture", ACE, 231, [1, "Pic", 0, 0, 10, 20], 'Show Picture #1: "Pic" at (10, 20)'],
  ["picture by variables", ACE, 231, [2, "", 0, 1, 1, 2], 'Show Picture #2: "None" at (Steps, Var #2)'],
  ["BGM", ACE, 241, [{ name: "Town1", volume: 90, pitch: 100 }], '"Town1" (Vol: 90, Pitch: 100)'],
  ["BGM without parameters", ACE, 241, [], '"None" (Vol: 100, Pitch: 100)'],
  ["SE", ACE, 250, [{ name: "Cursor" }], '"Cursor" (Vol: 80, Pitch: 100)'],
  ["BGS as JSON", ACE, 245, [{ name: "Rain", volume: 90, pitch: 100 }], '[{"name":"Rain","volume":90,"pitch":100}]'],
  ["fadeout", ACE, 242, [], "Fadeout over 10 seconds"],
  ["level on XP", XP, 316, [1, 0, 0, 5], "Actor #1: Level + 5"],
  ["level by a variable on VX", VX, 316, [2, 1, 1, 2, false], "Actor #2: Level - Var #2"],
  ["level on VX Ace", ACE, 316, [0, 2, 0, 0, 3, false], "Actor #2: Level + 3"],
  ["level of a variable's actor on VX Ace", ACE, 316, [1, 1, 1, 1, 2, false], "Actor #[Steps]: Level - Var #2"],
  ["skills on VX", VX, 318, [1, 1, 4], "Actor #1: Forget Skill #4"],
  ["skills on VX Ace", ACE, 318, [0, 3, 0, 7], "Actor #3: Learn Skill #7"],
  ["actor name", ACE, 320, [1, "Ralph"], 'Actor #1 -> "Ralph"'],
  ["actor graphic", ACE, 322, [1, "Actor1", 0, "Face1", 0], 'Actor #1 -> Character: "Actor1", Face: "Face1"'],
  [
    "actor graphic on XP",
    XP,
    322,
    [1, "001-Fighter01", 0, "001-Battler01", 0],
    'Actor #1 -> Character: "001-Fighter01", Battler: "001-Battler01"',
  ],
  ["script", ACE, 355, ["p 1"], "p 1"],
  ["script line without parameters", ACE, 655, [], ""],
  ["weather with a Symbol", ACE, 236, ["rain", 5, 60, false], '["rain",5,60,false]'],
  ["comment cut at 60", ACE, 108, [long], `["${"x".repeat(58)}`],
  ["unknown code", ACE, 999, [1, { a: null, b: undefined }], '[1,{"a":null}]'],
  ["unknown code without parameters", ACE, 999, [], ""],
  ["code as a text", ACE, "121", [1, 1, 0], "[1,1,0]"],
  ["float code", ACE, 121.5, [], ""],
  ["null code", ACE, null, [true], "[true]"],
  ["parameters that are not a list", ACE, 111, "x", "Condition Type: , ID: "],
  [
    "names with holes and other kinds",
    { switches: [null, 5 as unknown as string, ""] },
    121,
    [1, 2, 0],
    "[Switch #1] .. [Switch #2] = ON",
  ],
  ["names that are not a list", { switches: "Door" as unknown as [] }, 121, [1, 1, 0], "[Switch #1] = ON"],
  ["markup stays text", ACE, 401, ["<b>bold</b>"], '"<b>bold</b>"'],
];

describe("summarizeCommand", () => {
  test.each(cases)("%s", (_label, context, code, p, expected) => {
    expect(summarizeCommand({ c: code, i: 0, p }, context)).toBe(expected);
    expect(summarizeCommand({ code, indent: 0, parameters: p }, context)).toBe(expected);
  });

  test("reads p unless it is missing or null, and never throws", () => {
    expect(summarizeCommand({ c: 121, p: null, parameters: [1, 1, 1] }, ACE)).toBe("[Door] = OFF");
    expect(summarizeCommand({ c: 121, parameters: [1, 1, 1], p: [1, 1, 0] }, ACE)).toBe("[Door] = ON");
    expect(summarizeCommand({ c: 999 }, ACE)).toBe("");
    const deep: unknown[] = [];
    let inner = deep;
    for (let i = 0; i < 100000; i++) inner = (inner[0] = []) as unknown[];
    const cyclic: Record<string, unknown> = { a: 1 };
    cyclic.self = cyclic;
    for (const command of [
      null,
      undefined,
      5,
      "121",
      [],
      { c: 999, p: deep },
      { c: 999, p: [cyclic] },
      { c: 999, p: [10n] },
    ]) {
      const summary = summarizeCommand(command, ACE);
      expect(typeof summary).toBe("string");
      expect(summary.length).toBeLessThanOrEqual(60);
    }
    expect(summarizeCommand({ c: 999, p: [cyclic] })).toBe(`[{${'"a":1,"self":{'.repeat(4)}"a`);
  });

  test("cuts after 60 characters, not inside one", () => {
    const summary = summarizeCommand({ c: 108, p: ["😀".repeat(80)] });
    expect([...summary]).toHaveLength(60);
    expect(summary.endsWith("😀")).toBe(true);
  });
});

describe("summarizeCommand in Italian", () => {
  beforeAll(() => setLanguage("it"));
  afterAll(() => setLanguage("en"));

  const italian: Case[] = [
    ["text setup", ACE, 101, ["", 0, 0, 2], "Volto: Nessun volto, Pos.: In basso, Sfondo: Normale"],
    ["variable at random", NONE, 122, [1, 1, 0, 2, 1, 6], "[Var. #1] = Casuale (1..6)"],
    ["variable from game data", ACE, 122, [1, 1, 0, 3, 0, 1, 0], "[Steps] = Dati di gioco [3,0,1,0]"],
    ["transfer", NONE, 201, [0, 2, 5, 6, 8], "Mappa #2 in (5, 6), dir.: Su"],
    ["wait", ACE, 230, [90], "90 fotogrammi (1.5s)"],
    ["actor graphic on XP", XP, 322, [1, "A", 0, "B", 0], 'Personaggio #1 -> Grafica: "A", Grafica di battaglia: "B"'],
    ["items", NONE, 126, [4, 0, 0, 2], "[Oggetto #4] + 2"],
    ["route step", NONE, 505, [{ code: 1, parameters: [] }], "Muovi giù"],
    ["fixed texts stay", ACE, 121, [1, 1, 0], "[Door] = ON"],
  ];
  test.each(italian)("%s", (_label, context, code, p, expected) => {
    expect(summarizeCommand({ c: code, p }, context)).toBe(expected);
  });
});
