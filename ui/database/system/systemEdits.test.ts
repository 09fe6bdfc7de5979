import { describe, expect, it } from "vitest";
import { stringifyYamlMappingDocument } from "../../foundation/yaml";
import type { EngineType } from "../../foundation/model";
import { tagsByPath } from "../../foundation/testing/yamlTags";
import { SystemDocument, readSystemText } from "../systemFile/systemDocument";
import { addTestBattler, removeTestBattler, setSlotSound, setSystemCurrency, setToneChannel } from "./systemEdits";
import { readTone, resizedTypes, windowTonePreviewColor } from "./systemModel";

const XP = `--- !ruby/object:RPG::System
# written by the converter
elements:
  - ""
  - Fire
title_bgm: !ruby/object:RPG::AudioFile
  name: "001-Title01"
  volume: 80
  pitch: 100
battle_bgm: "002-Battle02"
words: !ruby/object:RPG::System::Words
  gold: G
test_battlers: []
`;

const VX = `--- !ruby/object:RPG::System
boat: !ruby/object:RPG::System::Vehicle
  character_name: Vehicle
  bgm: !ruby/object:RPG::BGM
    name: Ship
    volume: 90
    pitch: 0
ship: !ruby/object:RPG::System::Vehicle
  bgm: Sea
sounds:
  - !ruby/object:RPG::SE
    name: Cursor
    volume: 100
    pitch: 100
  - Decision
test_battlers:
  - !ruby/object:RPG::System::TestBattler
    actor_id: 1
    level: 1
    weapon_id: 0
terms: !ruby/object:RPG::System::Terms
  gold: G
`;

const ACE = `--- !ruby/object:RPG::System
currency_unit: G
window_tone: !ruby/object:Tone
  red: 0.0
  green: 0.0
  blue: 0.0
  gray: 0.0
terms: !ruby/object:RPG::System::Terms
  basic: []
sounds:
${Array.from({ length: 8 }, (_, i) => `  - !ruby/object:RPG::SE\n    name: S${i}\n    volume: 100\n    pitch: 100`).join("\n")}
test_battlers:
  - !ruby/object:RPG::System::TestBattler
    actor_id: 1
    level: 5
    equips: [1, 0, 0, 0, 0]
  - !ruby/object:RPG::System::TestBattler
    actor_id: 2
    level: 9
    equips: [2, 0, 0, 0, 0]
`;

function open(text: string, engine: EngineType) {
  const read = readSystemText(text);
  if ("error" in read) throw new Error(read.error);
  return new SystemDocument(read.doc, read.plain, engine);
}

type Edit = (system: SystemDocument) => void;
const choice = (name: string, volume?: number, pitch?: number) => ({ name, volume, pitch });

// engine, stored text, the edit, the text written
const EDITS: [string, EngineType, string, Edit, string][] = [
  ["XP currency in its words", "xp", XP, (s) => setSystemCurrency(s, "Gil"), XP.replace("  gold: G", "  gold: Gil")],
  [
    "XP Decision sound under its own key, an AudioFile",
    "xp",
    XP,
    (s) => setSlotSound(s, 1, choice("002-System02", 80, 100)),
    `${XP}decision_se: !ruby/object:RPG::AudioFile\n  name: 002-System02\n  volume: 80\n  pitch: 100\n`,
  ],
  [
    "XP title music in place, tag kept",
    "xp",
    XP,
    (s) => s.setSound("title_bgm", choice("003-Title03", 70, 110)),
    XP.replace(
      '  name: "001-Title01"\n  volume: 80\n  pitch: 100',
      '  name: "003-Title03"\n  volume: 70\n  pitch: 110',
    ),
  ],
  [
    "XP music stored as a name stays a name",
    "xp",
    XP,
    (s) => s.setSound("battle_bgm", choice("004-Battle04", 100, 100)),
    XP.replace('battle_bgm: "002-Battle02"', 'battle_bgm: "004-Battle04"'),
  ],
  [
    "missing music becomes a tagged sound, not a name",
    "vxace",
    ACE,
    (s) => s.setSound("battle_end_me", choice("Victory1", 90, 100)),
    `${ACE}battle_end_me: !ruby/object:RPG::ME\n  name: Victory1\n  volume: 90\n  pitch: 100\n`,
  ],
  [
    "a pick without volume keeps the stored one, 0 reads 100",
    "vx",
    VX,
    (s) => s.setSound("bgm", choice("Boat"), "boat"),
    VX.replace("    name: Ship\n    volume: 90\n    pitch: 0", "    name: Boat\n    volume: 90\n    pitch: 100"),
  ],
  [
    "a vehicle's music stored as a name stays a name",
    "vx",
    VX,
    (s) => s.setSound("bgm", choice("Waves", 100, 100), "ship"),
    VX.replace("  bgm: Sea", "  bgm: Waves"),
  ],
  [
    "a missing vehicle is created whole, tagged, with its music",
    "vx",
    VX,
    (s) => s.setSound("bgm", choice("Sky", 100, 100), "airship"),
    `${VX}airship: !ruby/object:RPG::System::Vehicle\n  character_name: ""\n  character_index: 0\n  bgm: !ruby/object:RPG::BGM\n    name: "Sky"\n    volume: 100\n    pitch: 100\n  start_map_id: 0\n  start_x: 0\n  start_y: 0\n`,
  ],
  [
    "a vehicle's start in place",
    "vx",
    VX,
    (s) => s.setNested("boat", "start_map_id", 3),
    VX.replace("    pitch: 0\nship:", "    pitch: 0\n  start_map_id: 3\nship:"),
  ],
  [
    "VX sound slot: a name stays a name without volume or pitch",
    "vx",
    VX,
    (s) => setSlotSound(s, 1, choice("OK")),
    VX.replace("  - Decision", "  - OK"),
  ],
  [
    "VX sound slot: a name with volume becomes a tagged sound",
    "vx",
    VX,
    (s) => setSlotSound(s, 1, choice("OK", 80, 100)),
    VX.replace("  - Decision", "  - !ruby/object:RPG::SE\n    name: OK\n    volume: 80\n    pitch: 100"),
  ],
  ["VX currency in its terms", "vx", VX, (s) => setSystemCurrency(s, "Zeny"), VX.replace("  gold: G", "  gold: Zeny")],
  [
    "VX Ace currency at the root; its terms hold none",
    "vxace",
    ACE,
    (s) => setSystemCurrency(s, "Zeny"),
    ACE.replace("currency_unit: G", "currency_unit: Zeny"),
  ],
  [
    "VX Ace Gray of a Tone in place",
    "vxace",
    ACE,
    (s) => setToneChannel(s, "gray", 120),
    ACE.replace("  gray: 0.0", "  gray: 120.0"),
  ],
  [
    "a window tone stored as a list stays a list",
    "vxace",
    "window_tone: [10, 20, x]\n",
    (s) => setToneChannel(s, "blue", -5),
    "window_tone: [ 10, 20, -5, 0 ]\n",
  ],
  [
    "no window tone: a Tone of zeros with the channel",
    "vx",
    VX,
    (s) => setToneChannel(s, "red", 40),
    `${VX}window_tone: !ruby/object:Tone\n  red: 40\n  green: 0\n  blue: 0\n  gray: 0\n`,
  ],
  [
    "VX Ace test battler in place, tag kept",
    "vxace",
    ACE,
    (s) => s.setListEntry("test_battlers", 1, "level", 20),
    ACE.replace("    level: 9", "    level: 20"),
  ],
  [
    "removing the first test battler leaves the second unchanged",
    "vxace",
    ACE,
    (s) => removeTestBattler(s, 0),
    ACE.replace(
      "  - !ruby/object:RPG::System::TestBattler\n    actor_id: 1\n    level: 5\n    equips: [1, 0, 0, 0, 0]\n",
      "",
    ),
  ],
  [
    "XP test battler with the slot keys",
    "xp",
    XP,
    addTestBattler,
    XP.replace(
      "test_battlers: []",
      "test_battlers:\n  - !ruby/object:RPG::System::TestBattler\n    actor_id: 1\n    level: 1\n    weapon_id: 0\n    armor1_id: 0\n    armor2_id: 0\n    armor3_id: 0\n    armor4_id: 0",
    ),
  ],
  [
    "VX Ace test battler with equips",
    "vxace",
    ACE,
    addTestBattler,
    `${ACE}  - !ruby/object:RPG::System::TestBattler\n    actor_id: 1\n    level: 1\n    equips:\n      - 0\n      - 0\n      - 0\n      - 0\n      - 0\n`,
  ],
  [
    "Total Elements raised",
    "xp",
    XP,
    (s) => s.setRoot("elements", resizedTypes(s.plain.elements, 3)!),
    XP.replace("  - Fire\n", '  - Fire\n  - ""\n  - ""\n'),
  ],
];

describe("system edits", () => {
  it.each(EDITS)("%s", (_name, engine, text, edit, written) => {
    const system = open(text, engine);
    edit(system);
    expect(stringifyYamlMappingDocument(system.doc)).toBe(written);
  });

  it("fills the sounds list with tagged sounds up to slot 20", () => {
    const system = open(ACE, "vxace");
    setSlotSound(system, 20, choice("Reflect", 90, 100));
    const tags = tagsByPath(stringifyYamlMappingDocument(system.doc));
    expect(Array.from({ length: 21 }, (_, i) => tags[`sounds.${i}`])).toEqual(Array(21).fill("SE"));
    const sounds = system.plain.sounds as { name: string; volume: number }[];
    expect(sounds).toHaveLength(21);
    expect(sounds[7].name).toBe("S7");
    expect(sounds[12]).toEqual({ name: "", volume: 100, pitch: 100 });
    expect(sounds[20]).toEqual({ name: "Reflect", volume: 90, pitch: 100 });
  });

  it("never gives XP a sounds list", () => {
    const system = open(XP, "xp");
    for (let slot = 0; slot < 12; slot++) setSlotSound(system, slot, choice(`S${slot}`, 100, 100));
    const tags = tagsByPath(stringifyYamlMappingDocument(system.doc));
    expect(system.plain.sounds).toBeUndefined();
    expect(["cursor_se", "shop_se", "enemy_collapse_se"].map((key) => [key, tags[key]])).toEqual([
      ["cursor_se", "AudioFile"],
      ["shop_se", "AudioFile"],
      ["enemy_collapse_se", "AudioFile"],
    ]);
  });

  it.each<[unknown, number, unknown[] | null]>([
    [["", "a", "b", "c", "d", "e"], 3, ["", "a", "b", "c"]],
    [["", "a"], 3, ["", "a", "", ""]],
    [["", "a"], 1, null],
    [["", "a"], 0, null],
    [undefined, 2, ["", "", ""]],
  ])("the type list %j resized to %i gives %j", (list, count, expected) => {
    expect(resizedTypes(list, count)).toEqual(expected);
  });

  it.each<[unknown, string]>([
    [{ red: 0, green: 0, blue: 0, gray: 0 }, "rgb(30, 38, 56)"],
    [{ red: 0, green: 0, blue: 0, gray: 255 }, "rgb(38, 38, 38)"],
    [[255, -255, 300, 0], "rgb(255, 0, 255)"],
    [{ red: "x", green: null }, "rgb(30, 38, 56)"],
    [{ red: -68, green: -68, blue: 0, gray: 68 }, "rgb(2, 2, 43)"],
  ])("the preview of %j is %s", (tone, colour) => {
    expect(windowTonePreviewColor(readTone(tone))).toBe(colour);
  });
});
