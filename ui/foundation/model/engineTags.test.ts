import { readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { Document } from "yaml";
import {
  PARAMETER_ROWS,
  objectDefaults,
  placeAt,
  tagOfKind,
  tagOfPlace,
  withObjectDefaults,
  type ObjectKind,
  type TagEngine,
} from "./engineTags";
import { tagsByPath } from "../testing/yamlTags";
import { newNode } from "../yaml/yamlMerge";

const ENGINES: TagEngine[] = ["xp", "vx", "vxace"];

interface ConverterRow {
  code: number;
  index: number;
  tag: string;
  route: boolean;
}

// The converter restores these classes when it packs; the page must write the same ones.
function converterRows(): Record<"Xp" | "Vx", ConverterRow[]> {
  const root = join(__dirname, "../../../src/rvpacker");
  const source =
    readFileSync(join(root, "command_normalisation.cpp"), "utf8") +
    readFileSync(join(root, "command_normalisation.h"), "utf8");
  const constants = new Map(
    [...source.matchAll(/constexpr std::string_view (\w+) = "([^"]+)"/g)].map((m) => [m[1], m[2]]),
  );
  const table = (name: string) => {
    const body = source.match(new RegExp(`k${name}ParameterClasses = \\{\\{([\\s\\S]*?)\\}\\};`))![1];
    return [...body.matchAll(/\{(\d+), (\d+), ("[^"]+"|\w+), (true|false)\}/g)].map((m) => ({
      code: Number(m[1]),
      index: Number(m[2]),
      tag: m[3].startsWith('"') ? m[3].slice(1, -1) : constants.get(m[3])!,
      route: m[4] === "true",
    }));
  };
  return { Xp: table("Xp"), Vx: table("Vx") };
}

const parameterPlace = (engine: TagEngine, code: number) => placeAt(engine, "command", "p", { c: code }, []);

describe("the engine tag table beside the converter's", () => {
  const rows = converterRows();

  it.each(ENGINES)("%s: every object parameter the converter restores has the same class", (engine) => {
    const theirs = rows[engine === "xp" ? "Xp" : "Vx"];
    expect(theirs.length).toBeGreaterThan(10);
    for (const row of theirs) {
      const place = placeAt(engine, parameterPlace(engine, row.code), row.index, [], {});
      expect([row.code, row.index, tagOfPlace(engine, place)]).toEqual([row.code, row.index, row.tag]);
      if (row.route) {
        const step = placeAt(engine, placeAt(engine, place, "list", {}, []), 0, [], {});
        expect(tagOfPlace(engine, step)).toBe("!ruby/object:RPG::MoveCommand");
      }
    }
    // What the page knows beyond them: values the converter cannot tell from plain data.
    const extra = PARAMETER_ROWS[engine].filter(
      (mine) => !theirs.some((row) => row.code === mine.code && row.index === mine.index),
    );
    const known = {
      xp: [{ code: 205, index: 0, kind: "tone" }],
      vx: [],
      vxace: [{ code: 236, index: 0, kind: "symbol" }],
    };
    expect(extra).toEqual(known[engine]);
  });
});

describe("new objects", () => {
  const page = {
    condition: { switch1_valid: false },
    graphic: { tile_id: 0, character_name: "", direction: 2, pattern: 0 },
    move_route: {
      repeat: true,
      list: [
        { code: 44, parameters: [{ name: "Jump", volume: 80, pitch: 100 }] },
        { code: 0, parameters: [] },
      ],
    },
    list: [
      { c: 250, i: 0, p: [{ name: "Cursor", volume: 80, pitch: 100 }] },
      { c: 236, i: 0, p: ["rain", 5, 60, false] },
      { c: 231, i: 0, p: [1, "pic", { red: 1, green: 2, blue: 3, alpha: 4 }, { red: 0, green: 0, blue: 0, gray: 0 }] },
      { c: 0, i: 0, p: [] },
    ],
  };
  const system = {
    words: { gold: "G" },
    terms: { basic: ["Level"] },
    boat: { bgm: { name: "Ship", volume: 100, pitch: 100 } },
    sounds: [{ name: "Cursor", volume: 80, pitch: 100 }],
    test_battlers: [{ actor_id: 1, level: 1 }],
    window_tone: { red: 0, green: 0, blue: 0, gray: 0 },
    decision_se: { name: "Decision", volume: 100, pitch: 100 },
  };
  const troop = { members: [{ enemy_id: 1, x: 200, y: 150, hidden: false, immortal: false }], pages: [] };
  const animation = {
    frames: [{ cell_max: 0, cell_data: { x: 0, y: 8, z: 1, data: [] } }],
    timings: [
      {
        frame: 0,
        se: { name: "Blow1", volume: 80, pitch: 100 },
        flash_color: { red: 255, green: 255, blue: 255, alpha: 255 },
      },
    ],
  };

  const tagged = (engine: TagEngine, kind: ObjectKind, value: unknown) => {
    const doc = new Document();
    doc.contents = newNode(doc, value, { engine, kind }) as never;
    return tagsByPath(doc.toString());
  };

  it.each<[TagEngine, string, string]>([
    ["xp", "list.0.p.0", "AudioFile"],
    ["vx", "list.0.p.0", "SE"],
    ["xp", "move_route.list.0.parameters.0", "AudioFile"],
    ["vxace", "move_route.list.0.parameters.0", "SE"],
    ["vxace", "list.1.p.0", "sym"],
    ["vx", "list.1.p.0", "(none)"],
    ["xp", "list.2.p.2", "Color"],
    ["xp", "list.2.p.3", "Tone"],
    ["vx", "graphic", "Event::Page::Graphic"],
    ["vx", "condition", "Event::Page::Condition"],
    ["vx", "move_route.list.1", "MoveCommand"],
    ["vx", "list.3", "EventCommand"],
  ])("%s page: %s is %s", (engine, path, tag) => {
    const tags = tagged(engine, "page", page);
    expect(tags["."]).toBe("Event::Page");
    expect(tags[path] ?? "(none)").toBe(tag);
  });

  it.each<[TagEngine, string, string]>([
    ["xp", "words", "System::Words"],
    ["vxace", "terms", "System::Terms"],
    ["vx", "boat", "System::Vehicle"],
    ["vx", "boat.bgm", "BGM"],
    ["xp", "sounds.0", "AudioFile"],
    ["vxace", "sounds.0", "SE"],
    ["xp", "test_battlers.0", "System::TestBattler"],
    ["vxace", "window_tone", "Tone"],
    ["xp", "decision_se", "AudioFile"],
  ])("%s system: %s is %s", (engine, path, tag) => {
    expect(tagged(engine, "system", system)[path]).toBe(tag);
  });

  it.each<[TagEngine, ObjectKind, unknown, string, string]>([
    ["vxace", "troop", troop, "members.0", "Troop::Member"],
    ["xp", "troop", troop, "members.0", "Troop::Member"],
    ["vx", "animation", animation, "frames.0", "Animation::Frame"],
    ["vx", "animation", animation, "frames.0.cell_data", "Table"],
    ["xp", "animation", animation, "timings.0", "Animation::Timing"],
    ["xp", "animation", animation, "timings.0.se", "AudioFile"],
    ["vxace", "animation", animation, "timings.0.se", "SE"],
    ["vxace", "animation", animation, "timings.0.flash_color", "Color"],
  ])("%s %s: %s is %s", (engine, kind, value, path, tag) => {
    expect(tagged(engine, kind, value)[path]).toBe(tag);
  });

  // What each engine reads of a new object, so that nothing it reads is nil.
  it.each<[TagEngine, ObjectKind, Record<string, unknown>]>([
    ["xp", "words", { gold: "G", sp: "SP", pdef: "PDEF", armor3: "Body Armor", guard: "Defend", equip: "Equip" }],
    ["vx", "terms", { level_a: "", weapon2: "", game_end: "", to_title: "", gold: "" }],
    [
      "vxace",
      "terms",
      { basic: Array(8).fill(""), params: Array(8).fill(""), etypes: Array(5).fill(""), commands: Array(23).fill("") },
    ],
    [
      "vx",
      "vehicle",
      { character_name: "", character_index: 0, bgm: { name: "", volume: 100, pitch: 100 }, start_map_id: 0 },
    ],
    ["xp", "testBattler", { actor_id: 1, level: 1, weapon_id: 0, armor1_id: 0, armor4_id: 0 }],
    ["vx", "testBattler", { weapon_id: 0, armor2_id: 0, armor3_id: 0 }],
    ["vxace", "testBattler", { actor_id: 1, level: 1, equips: [0, 0, 0, 0, 0] }],
    ["xp", "troopMember", { enemy_id: 1, hidden: false, immortal: false }],
    ["xp", "animationFrame", { cell_max: 0, cell_data: { x: 0, y: 8, z: 1, data: [] } }],
  ])("%s %s holds %j", (engine, kind, keys) => {
    expect(objectDefaults(engine, kind)).toMatchObject(keys);
  });

  it("gives each engine only the keys it reads, as fresh copies", () => {
    expect(Object.keys(objectDefaults("xp", "words"))).toHaveLength(20);
    expect(Object.keys(objectDefaults("vx", "terms"))).toHaveLength(33);
    expect(objectDefaults("vxace", "testBattler")).not.toHaveProperty("weapon_id");
    expect(objectDefaults("vx", "testBattler")).not.toHaveProperty("equips");
    expect(Object.keys(objectDefaults("vxace", "troopMember"))).toEqual(["enemy_id", "x", "y", "hidden"]);
    expect(objectDefaults("xp", "vehicle")).toEqual({});
    expect(objectDefaults("unknown", "troopMember")).toEqual({});
    const terms = objectDefaults("vxace", "terms") as { commands: string[] };
    terms.commands[0] = "changed";
    expect((objectDefaults("vxace", "terms") as { commands: string[] }).commands[0]).toBe("");
  });

  it.each<[TagEngine, unknown, string]>([
    ["xp", { c: 205, i: 0, p: [{ r: 0, g: 0, b: 0, a: 0 }, 60] }, "Tone"],
    ["vxace", { c: 205, i: 0, p: [0, { list: [] }] }, "MoveRoute"],
    [
      "vx",
      {
        c: 231,
        i: 0,
        p: [
          { r: 1, g: 2, b: 3, a: 4 },
          { r: 1, g: 2, b: 3, alpha: 4 },
          { r: 1, g: 2 },
        ],
      },
      "Tone Color",
    ],
    // Three short keys alone are a Hash to the packer as well; the long ones make a Tone.
    [
      "vxace",
      {
        c: 355,
        i: 0,
        p: [
          { r: 1, g: 2, b: 3 },
          { red: 1, green: 2, blue: 3 },
          { r: 1, g: 2, b: 3, gray: 4 },
        ],
      },
      "Tone Tone",
    ],
    ["xp", { c: 355, i: 0, p: [{ r: 1, g: 2, b: 3 }] }, "(none)"],
  ])("%s: tones written with the short keys are tagged (%j)", (engine, command, tags) => {
    const doc = new Document();
    doc.contents = newNode(doc, command, { engine, kind: "command" }) as never;
    const found = tagsByPath(doc.toString());
    const parameters = Object.entries(found)
      .filter(([path]) => /^p\.\d+$/.test(path))
      .map(([, tag]) => tag);
    expect(parameters.join(" ") || "(none)").toBe(tags);
  });

  it("has no class for a vehicle or terms on XP, nor a sound on an unknown engine", () => {
    expect(tagOfKind("xp", "vehicle")).toBeUndefined();
    expect(tagOfKind("xp", "terms")).toBeUndefined();
    expect(tagOfKind("unknown", "se")).toBeUndefined();
    expect(tagOfKind("unknown", "event")).toBe("!ruby/object:RPG::Event");
  });

  it("gives XP pages and graphics the keys that engine's objects carry", () => {
    const plain = { trigger: 0, graphic: { tile_id: 0, opacity: 128 } };
    expect(withObjectDefaults("xp", "page", plain)).toEqual({
      trigger: 0,
      always_on_top: false,
      graphic: { tile_id: 0, opacity: 128, character_hue: 0, blend_type: 0 },
    });
    expect(withObjectDefaults("vxace", "page", plain)).toEqual(plain);
  });
});
