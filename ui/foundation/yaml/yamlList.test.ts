import { describe, expect, it } from "vitest";
import { parse as parseYaml } from "yaml";
import type { YAMLMap, YAMLSeq } from "yaml";
import { customTagsOf } from "./yamlDocument";
import { binaryFieldsOfItems, parseYamlList, setYamlListItemFields, stringifyYamlDocument } from "./yamlList";
import { readConvertedYaml } from "./yamlListReader";

// Written the way the data conversion writes list files.
const ACTORS = `---
- null
# The hero of the story
- !ruby/object:RPG::Actor
  id: 1
  name: "Ralph"
  nickname: Hero # shown in menus
  note: ""
  initial_level: 1
  equips:
    - 1
    - 2
- !ruby/object:RPG::Actor
  id: 2
  name: "007"
  nickname: Spy
  note: ""
  initial_level: 3
  equips: []
`;

const TROOPS = `---
- null
- !ruby/object:RPG::Troop
  id: 1
  name: Slimes
  members:
    - !ruby/object:RPG::Troop::Member
      enemy_id: 1
      x: 100
      y: 200
      hidden: false
    - !ruby/object:RPG::Troop::Member
      enemy_id: 1
      x: 150
      y: 200
      hidden: false
    - !ruby/object:RPG::Troop::Member
      enemy_id: 2
      x: 200
      y: 200
      hidden: true
`;

const ANIMATIONS = `---
- null
- !ruby/object:RPG::Animation
  id: 1
  name: Hit
  frames:
    - !ruby/object:RPG::Animation::Frame
      cell_max: 1
      cell_data: !ruby/object:Table
        x: 1
        y: 8
        z: 1
        data:
          - "0001 0000 0000 0000 0000 0000 0000 0000"
  timings:
    - !ruby/object:RPG::Animation::Timing
      frame: 0
      se: !ruby/object:RPG::SE
        name: Blow1
        volume: 80
        pitch: 100
      flash_scope: 1
      flash_color: !ruby/object:Color
        red: 255.0
        green: 255.0
        blue: 255.0
        alpha: 128.0
      flash_duration: 5
`;

const COMMON_EVENTS = `---
- null
- !ruby/object:RPG::CommonEvent
  id: 1
  name: Walk
  trigger: 0
  switch_id: 1
  list:
    - !ruby/object:RPG::EventCommand
      c: 209
      i: 0
      p:
        - -1
        - !ruby/object:RPG::MoveRoute
          repeat: false
          skippable: false
          list:
            - !ruby/object:RPG::MoveCommand
              code: 0
              parameters: []
    - !ruby/object:RPG::EventCommand
      c: 0
      i: 0
      p: []
`;

const parse = (text: string) => parseYaml(text, { logLevel: "error" });

function edit(text: string, id: unknown, fields: Record<string, unknown>): string {
  const list = parseYamlList(text);
  setYamlListItemFields(list.doc, id, fields);
  return stringifyYamlDocument(list.doc);
}

describe("parseYamlList", () => {
  it("leaves out the empty slot and anything that is not a record or list", () => {
    const { items } = parseYamlList(ACTORS);
    expect(items.map((item) => item.name)).toEqual(["Ralph", "007"]);
    expect(parseYamlList("- 1\n- text\n- [a]\n- {id: 3}\n").items).toEqual([["a"], { id: 3 }]);
  });

  it("gives no items for a root mapping and leaves it unchanged on edits", () => {
    const text = "1: !ruby/object:RPG::MapInfo\n  name: MAP001\n  parent_id: 0\n";
    expect(parseYamlList(text).items).toEqual([]);
    expect(edit(text, 1, { name: "Town" })).toBe(text);
  });

  it("reads malformed text without throwing, and refuses to write it back", () => {
    for (const text of ["- *missing\n", ": : :\n", "- id: 1\n  id: 2\n"]) {
      const list = parseYamlList(text);
      expect(() => stringifyYamlDocument(list.doc)).toThrow(
        /The YAML document (has errors and is not written|cannot be written)/,
      );
    }
  });

  it("writes an untouched file back as it was read", () => {
    for (const text of [ACTORS, TROOPS, ANIMATIONS, COMMON_EVENTS]) {
      expect(stringifyYamlDocument(parseYamlList(text).doc)).toBe(text);
    }
  });
});

describe("setYamlListItemFields", () => {
  it("changes only the scalar's value, keeping quotes, comments, order and the class tag", () => {
    const out = edit(ACTORS, 1, { name: "Bob", nickname: "Brave", initial_level: 5 });
    expect(out).toBe(
      ACTORS.replace('name: "Ralph"', 'name: "Bob"')
        .replace("nickname: Hero #", "nickname: Brave #")
        .replace("initial_level: 1", "initial_level: 5"),
    );
  });

  it.each<[string, unknown, string]>([
    ["a number-like text over a plain text", "123", 'nickname: "123"'],
    ["a boolean-like text", "true", 'nickname: "true"'],
    ["an old-style boolean word", "yes", 'nickname: "yes"'],
    ["a null-like text", "null", 'nickname: "null"'],
    ["a float-like text", "1.5e3", 'nickname: "1.5e3"'],
    ["an ordinary text stays plain", "Sly", "nickname: Sly"],
  ])("keeps %s a text", (_name, value, line) => {
    const out = edit(ACTORS, 2, { nickname: value });
    expect(out).toContain(line);
    expect(parse(out)[2].nickname).toBe(value);
  });

  it("keeps values of the other types what they are", () => {
    const out = edit(ACTORS, 2, { name: 7, note: true, motto: "0x1F", rank: null });
    const back = parse(out)[2];
    expect(back).toMatchObject({ name: 7, note: true, motto: "0x1F", rank: null });
    expect(out).toContain('  motto: "0x1F"\n  rank: null\n');
  });

  it("never changes the id and changes only the first item with that id", () => {
    const twice = ACTORS.replace("id: 2", "id: 1");
    const back = parse(edit(twice, 1, { id: 9, name: "X" }));
    expect(back.map((item: { id: number } | null) => item?.id)).toEqual([undefined, 1, 1]);
    expect(back[1].name).toBe("X");
    expect(back[2].name).toBe("007");
    // The id must match in type as well.
    expect(edit(ACTORS, "1", { name: "X" })).toBe(ACTORS);
  });

  it("replaces a list-valued field", () => {
    const out = edit(ACTORS, 1, { equips: [3] });
    expect(out).toContain("  equips:\n    - 3\n- !ruby/object:RPG::Actor");
    expect(parse(out)[2].equips).toEqual([]);
  });

  it("keeps the members' class when a troop's members are replaced by plain records", () => {
    const members = parseYamlList(TROOPS).items[0].members as Record<string, unknown>[];
    const changed = [...members.map((m) => ({ ...m, x: Number(m.x) + 1 })), { enemy_id: 3, x: 0, y: 0, hidden: false }];
    const out = edit(TROOPS, 1, { members: changed });
    expect(out.match(/- !ruby\/object:RPG::Troop::Member/g)).toHaveLength(4);
    expect(parse(out)[1].members.map((m: { x: number }) => m.x)).toEqual([101, 151, 201, 0]);
  });

  it("keeps nested class tags when an object-valued field is replaced", () => {
    const item = parseYamlList(ANIMATIONS).items[0];
    const frames = structuredClone(item.frames) as Record<string, unknown>[];
    frames.push(structuredClone(frames[0]));
    const timings = structuredClone(item.timings) as Record<string, Record<string, unknown>>[];
    timings[0].se.name = "Blow2";
    const out = edit(ANIMATIONS, 1, { frames, timings });
    expect(out.match(/!ruby\/object:RPG::Animation::Frame/g)).toHaveLength(2);
    expect(out.match(/!ruby\/object:Table/g)).toHaveLength(2);
    expect(out).toContain("se: !ruby/object:RPG::SE\n        name: Blow2");
    expect(out).toContain("flash_color: !ruby/object:Color");
    expect(out).toContain('- "0001 0000 0000 0000 0000 0000 0000 0000"');
  });

  it("keeps a replaced command's objects, but not when the command became another", () => {
    const list = (parseYamlList(COMMON_EVENTS).items[0].list as Record<string, unknown>[]).map((c) =>
      structuredClone(c),
    );
    const kept = edit(COMMON_EVENTS, 1, { list: [list[0], list[1]] });
    expect(kept).toBe(COMMON_EVENTS);

    const other = { c: 250, i: 0, p: [{ repeat: false, skippable: false, list: [] }] };
    const out = edit(COMMON_EVENTS, 1, { list: [other, list[1]] });
    expect(out).not.toContain("RPG::MoveRoute");
    expect(out.match(/!ruby\/object:RPG::EventCommand/g)).toHaveLength(2);
  });

  it("keeps an untagged mapping untagged", () => {
    const text = TROOPS.replace("  name: Slimes\n", "  name: Slimes\n  extra:\n    a: 1\n");
    const out = edit(text, 1, { extra: { a: 2 } });
    expect(out).toContain("  extra:\n    a: 2\n  members:");
  });

  it("appends a missing key after the item's last key", () => {
    const out = edit(ACTORS, 2, { face_name: "Spy" });
    expect(out).toContain("  equips: []\n  face_name: Spy\n");
  });
});

describe("writing back", () => {
  const edits: Array<[string, string, unknown, Record<string, unknown>]> = [
    ["a name", ACTORS, 2, { name: "Jane", note: "x" }],
    ["a list", ACTORS, 1, { equips: [4, 5, 6] }],
    ["troop members", TROOPS, 1, { members: [{ enemy_id: 9, x: 1, y: 2, hidden: false }] }],
    ["a new key", COMMON_EVENTS, 1, { trigger: 2, extra: "yes" }],
  ];

  it.each(edits)("writes only the changed item anew, as the library would (%s)", (_name, text, id, fields) => {
    const list = parseYamlList(text);
    setYamlListItemFields(list.doc, id, fields);
    expect(stringifyYamlDocument(list.doc)).toBe(list.doc.toString());
  });

  it("folds a long changed text at 80 columns, or not at all with width 0", () => {
    const note = "word ".repeat(40).trim();
    const lines = (width?: number) => {
      const list = parseYamlList(ACTORS);
      setYamlListItemFields(list.doc, 2, { note });
      const text = stringifyYamlDocument(list.doc, width);
      expect(parse(text)[2].note).toBe(note);
      return text.split("\n").filter((line) => line.includes("word")).length;
    };
    expect(lines()).toBeGreaterThan(1);
    expect(lines(0)).toBe(1);
  });

  it("sees edits made through the YAML library directly", () => {
    const list = parseYamlList(ACTORS);
    const root = list.doc.contents as YAMLSeq;
    (root.items[2] as YAMLMap).delete("nickname");
    expect(parse(stringifyYamlDocument(list.doc))[2]).not.toHaveProperty("nickname");
    (root.items[1] as YAMLMap).set("nickname", "Ace");
    root.items.push(list.doc.createNode({ id: 3, name: "New" }));
    const back = parse(stringifyYamlDocument(list.doc));
    expect(back[1].nickname).toBe("Ace");
    expect(back[3]).toEqual({ id: 3, name: "New" });
  });
});

describe("engine objects and bytes", () => {
  const BYTES = `---
- null
- !ruby/object:RPG::Troop
  id: 1
  name: !binary gqCCog==
  members: []
- !ruby/object:RPG::Troop
  id: 2
  name: Bats
  members: []
`;

  it("tells which fields are stored as bytes, and drops the tag when a new text is typed", () => {
    const list = parseYamlList(BYTES);
    expect(binaryFieldsOfItems(list.doc)).toEqual(new Map([[1, new Set(["name"])]]));
    setYamlListItemFields(list.doc, 1, { name: "Typed" });
    const out = stringifyYamlDocument(list.doc);
    expect(out).toContain("  name: Typed\n");
    expect(binaryFieldsOfItems(parseYamlList(out).doc).size).toBe(0);
  });

  it("gives the first member of an empty troop its class", () => {
    const list = parseYamlList(BYTES);
    setYamlListItemFields(
      list.doc,
      2,
      { members: [{ enemy_id: 1, x: 10, y: 20, hidden: false, immortal: false }] },
      { engine: "vx", kind: "troop" },
    );
    expect(stringifyYamlDocument(list.doc)).toContain(
      "  members:\n    - !ruby/object:RPG::Troop::Member\n      enemy_id: 1\n",
    );
  });

  it("reopens a file the page saved with the fast reader", () => {
    const list = parseYamlList(TROOPS);
    const long = Array.from({ length: 40 }, (_, i) => `word${i}`).join(" ");
    setYamlListItemFields(list.doc, 1, { name: long, note: `"${long}"\n${long}` });
    const saved = stringifyYamlDocument(list.doc);
    expect(saved).toContain("\n    word");
    const again = readConvertedYaml(saved, customTagsOf(saved));
    expect(again).toBeDefined();
    expect(again!.plain).toEqual(parse(saved));
  });
});
