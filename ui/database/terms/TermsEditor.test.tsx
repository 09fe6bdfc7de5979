import "../../foundation/page/i18n";
import { act, cleanup, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../../foundation/host/services", async (original) => {
  const { fakeServices } = await import("../../foundation/testing/fakeProject");
  return { ...(await original<object>()), ...fakeServices };
});

import type { EngineType } from "../../foundation/model";
import { tagsByPath } from "../../foundation/testing/yamlTags";
import { fakeServices, project, resetProject } from "../../foundation/testing/fakeProject";
import { SYSTEM, mountSystemScreen } from "../testing/systemScreen";
import { TermsEditor } from "./TermsEditor";

beforeEach(resetProject);
afterEach(cleanup);

const HEAD = "--- !ruby/object:RPG::System\n# the game's vocabulary\nswitches:\n  - null\n  - Door\n";
const XP_WORDS = `${HEAD}words: !ruby/object:RPG::System::Words
  gold: Gold # shown in shops
  hp: HP
`;
const VX_TERMS = `${HEAD}terms: !ruby/object:RPG::System::Terms
  level: Level
  fight: Fight
  gold: G
`;
const ACE_TERMS = `${HEAD}currency_unit: G
terms: !ruby/object:RPG::System::Terms
  basic:
    - Level
    - Lv
    - HP
    - HP
    - MP
    - MP
    - TP
    - "TP"
  params: []
  etypes:
    - Weapon
    - Shield
    - Head
    - Body
    - Accessory
  commands:
    - Fight
`;

function mount(engineType: EngineType, text: string | null) {
  return mountSystemScreen((props) => <TermsEditor {...props} engineType={engineType} />, text);
}

const type = (testId: string, text: string) =>
  fireEvent.change(screen.getByTestId(testId), { target: { value: text } });
const value = (testId: string) => (screen.getByTestId(testId) as HTMLInputElement).value;

const texts = (count: number) => Array(count).fill('    - ""').join("\n");

// engine, stored text, field, typed text, the text saved
const EDITS: [string, EngineType, string, string, string, string][] = [
  ["XP words in place", "xp", XP_WORDS, "term-hp", "Vigor", XP_WORDS.replace("  hp: HP", "  hp: Vigor")],
  [
    "XP words created whole, at the texts shown",
    "xp",
    HEAD,
    "term-sp",
    "Mana",
    `${HEAD}words: !ruby/object:RPG::System::Words
  gold: G
  hp: HP
  sp: Mana
  str: STR
  dex: DEX
  agi: AGI
  int: INT
  atk: ATK
  pdef: PDEF
  mdef: MDEF
  weapon: Weapon
  armor1: Shield
  armor2: Helmet
  armor3: Body Armor
  armor4: Accessory
  attack: Attack
  skill: Skill
  guard: Defend
  item: Item
  equip: Equip
`,
  ],
  [
    "VX terms by name, in place",
    "vx",
    VX_TERMS,
    "term-fight",
    "Battle",
    VX_TERMS.replace("fight: Fight", "fight: Battle"),
  ],
  [
    "VX terms created whole",
    "vx",
    HEAD,
    "term-new_game",
    "Begin",
    `${HEAD}terms: !ruby/object:RPG::System::Terms\n${[
      "level",
      "level_a",
      "hp",
      "hp_a",
      "mp",
      "mp_a",
      "atk",
      "def",
      "spi",
      "agi",
      "weapon",
      "armor1",
      "armor2",
      "armor3",
      "armor4",
      "weapon1",
      "weapon2",
      "attack",
      "skill",
      "guard",
      "item",
      "equip",
      "status",
      "save",
      "game_end",
      "fight",
      "escape",
    ]
      .map((key) => `  ${key}: ""\n`)
      .join("")}  new_game: "Begin"\n  continue: ""\n  shutdown: ""\n  to_title: ""\n  cancel: ""\n  gold: ""\n`,
  ],
  ["VX currency in the terms", "vx", VX_TERMS, "terms-currency", "Zeny", VX_TERMS.replace("gold: G", "gold: Zeny")],
  [
    "VX Ace list entry in place, others and quoting kept",
    "vxace",
    ACE_TERMS,
    "term-basic-6",
    "Tech",
    ACE_TERMS.replace("    - TP\n", "    - Tech\n"),
  ],
  [
    "VX Ace command past the list's end",
    "vxace",
    ACE_TERMS,
    "term-commands-12",
    "Arms",
    ACE_TERMS.replace("    - Fight\n", `    - Fight\n${texts(11)}\n    - "Arms"\n`),
  ],
  [
    "VX Ace empty list filled to the engine's length",
    "vxace",
    ACE_TERMS,
    "term-params-7",
    "Luck",
    ACE_TERMS.replace("  params: []\n", `  params:\n${texts(7)}\n    - "Luck"\n`),
  ],
  [
    "VX Ace terms: null made whole",
    "vxace",
    "--- !ruby/object:RPG::System\nterms: null\n",
    "term-commands-18",
    "Begin",
    `--- !ruby/object:RPG::System\nterms: !ruby/object:RPG::System::Terms\n  basic:\n${texts(8)}\n  params:\n${texts(8)}\n  etypes:\n${texts(5)}\n  commands:\n${texts(18)}\n    - "Begin"\n${texts(4)}\n`,
  ],
  [
    "VX Ace currency at the root and in the terms",
    "vxace",
    ACE_TERMS,
    "terms-currency",
    "Zeny",
    ACE_TERMS.replace("currency_unit: G", "currency_unit: Zeny").replace(
      "    - Fight\n",
      "    - Fight\n  gold: Zeny\n",
    ),
  ],
  [
    "VX Ace currency without terms",
    "vxace",
    `${HEAD}currency_unit: G\n`,
    "terms-currency",
    "Zeny",
    `${HEAD}currency_unit: Zeny\n`,
  ],
];

describe("terms edits", () => {
  it.each(EDITS)("%s", async (_name, engine, text, field, typed, saved) => {
    const screenFile = await mount(engine, text);
    type(field, typed);
    expect(value(field)).toBe(typed);
    expect(await screenFile.save()).toEqual([SYSTEM]);
    expect(screenFile.file()).toBe(saved);
  });

  it("shows XP's defaults while words are missing, and VX Ace's currency in order", async () => {
    await mount("xp", HEAD);
    expect(["term-gold", "term-hp", "term-sp", "term-armor3"].map(value)).toEqual(["G", "HP", "SP", "Body Armor"]);
    cleanup();
    await mount("vxace", `${HEAD}terms: !ruby/object:RPG::System::Terms\n  gold: Coins\n`);
    expect(value("terms-currency")).toBe("Coins");
  });

  it("tags what it creates from the engine's classes", async () => {
    const screenFile = await mount("vxace", "--- !ruby/object:RPG::System\nterms: null\n");
    type("term-basic-0", "Level");
    await screenFile.save();
    expect(tagsByPath(screenFile.file()!)).toEqual({ ".": "System", terms: "System::Terms" });
  });

  it("adds and removes equipment types after the first five", async () => {
    const screenFile = await mount("vxace", ACE_TERMS);
    const section = () => within(screen.getByTestId("terms-etypes"));
    expect(section().queryAllByTitle("Remove Slot")).toHaveLength(0);
    fireEvent.click(screen.getByTestId("terms-add-etype"));
    fireEvent.click(screen.getByTestId("terms-add-etype"));
    type("term-etypes-6", "Ring");
    expect(section().getAllByTitle("Remove Slot")).toHaveLength(2);
    expect((screen.getByTestId("term-etypes-5") as HTMLInputElement).placeholder).toBe("Slot 5");
    fireEvent.click(section().getAllByTitle("Remove Slot")[0]);
    expect(value("term-etypes-5")).toBe("Ring");
    await screenFile.save();
    expect(screenFile.file()).toBe(ACE_TERMS.replace("    - Accessory\n", '    - Accessory\n    - "Ring"\n'));
  });

  it.each<[EngineType, string, string[]]>([
    ["vxace", "luck", ["Parameters"]],
    ["vxace", "  TECH ", []],
    ["vxace", "shield", ["Equipment Types"]],
    ["vxace", "zeny", []],
    ["vxace", "armors", ["Commands"]],
    ["vx", "spirit", ["Parameters"]],
    ["xp", "nothing", ["Currencies & Vitals", "Parameters & Attributes", "Equipment Slots", "Menu & Battle Commands"]],
  ])("%s: searching %j shows %j", async (engine, query, titles) => {
    await mount(engine, engine === "vxace" ? ACE_TERMS : HEAD);
    fireEvent.change(screen.getByPlaceholderText("Filter terms..."), { target: { value: query } });
    expect(screen.queryAllByRole("heading", { level: 3 }).map((h) => h.textContent)).toEqual(titles);
    expect(screen.queryByText("No terms match your search filter") !== null).toBe(titles.length === 0);
  });

  it("finds a section by the value typed into it", async () => {
    await mount("vxace", ACE_TERMS);
    type("term-basic-6", "Tech");
    fireEvent.change(screen.getByPlaceholderText("Filter terms..."), { target: { value: "tech" } });
    expect(screen.getAllByRole("heading", { level: 3 }).map((h) => h.textContent)).toEqual(["Basic Status & Currency"]);
  });
});

describe("terms saving", () => {
  it("writes nothing without a change, and reports a failed write while keeping the edit", async () => {
    const screenFile = await mount("vxace", ACE_TERMS);
    expect(await screenFile.save()).toEqual([]);
    expect(project.log).toEqual([]);
    type("term-basic-0", "Rank");
    expect(screenFile.dirty.at(-1)).toBe(true);
    project.failWrites.add(SYSTEM);
    let failure: unknown;
    await act(async () => {
      await (screenFile.saveHandler()() as Promise<unknown>).catch((error) => (failure = error));
    });
    expect(failure).toMatch(/Permission denied/);
    expect(screen.getByTestId("screen-status")).toHaveTextContent(
      /^Failed to save Terms: Failed to write YAML\/System.yaml: Permission denied/,
    );
    expect(screenFile.dirty.at(-1)).toBe(true);
    project.failWrites.clear();
    expect(await screenFile.save()).toEqual([SYSTEM]);
    expect(screen.getByTestId("screen-status")).toHaveTextContent("Terms saved successfully!");
    expect(screenFile.dirty.at(-1)).toBe(false);
  });

  it("keeps an edit made during a slow save unsaved, and writes it with the next save", async () => {
    const screenFile = await mount("vxace", ACE_TERMS);
    type("term-basic-0", "Rank");
    let finish = () => {};
    const gate = new Promise<void>((resolve) => (finish = resolve));
    fakeServices.writeProjectFile.mockImplementationOnce(async (_path, relativePath, content) => {
      await gate;
      project.files.set(relativePath, content);
    });
    let saving: Promise<unknown> = Promise.resolve();
    act(() => {
      saving = screenFile.saveHandler()() as Promise<unknown>;
    });
    const reports = screenFile.dirty.length;
    type("term-basic-1", "Rk");
    expect(screenFile.dirty.slice(reports)).toEqual([true]);
    await act(async () => {
      finish();
      await saving;
    });
    expect(screenFile.file()).toContain("    - Rank\n    - Lv\n");
    expect(screenFile.dirty.at(-1)).toBe(true);
    expect(await screenFile.save()).toEqual([SYSTEM]);
    expect(screenFile.file()).toContain("    - Rank\n    - Rk\n");
    expect(screenFile.dirty.at(-1)).toBe(false);
  });

  it.each<[string, string | null, RegExp]>([
    ["a missing file", null, /File does not exist/],
    ["a list root", "- 1\n- 2\n", /does not hold a mapping/],
    ["a broken file", "terms: [1, 2\n", /./],
  ])("says so for %s and takes no edit", async (_name, text, reason) => {
    const screenFile = await mount("vxace", text);
    expect(screen.getByTestId("system-not-loaded")).toHaveTextContent(reason);
    type("term-basic-0", "Rank");
    expect(await screenFile.save()).toEqual([]);
    expect(project.log).toEqual([]);
  });

  it("edits an empty file as an empty system", async () => {
    const screenFile = await mount("xp", "");
    type("term-gold", "Gil");
    await screenFile.save();
    expect(tagsByPath(screenFile.file()!)).toEqual({ ".": "System", words: "System::Words" });
  });
});
