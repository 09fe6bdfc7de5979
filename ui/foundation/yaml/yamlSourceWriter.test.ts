import { describe, expect, it } from "vitest";
import { isMap, isSeq, parse as parseYaml } from "yaml";
import type { Document, YAMLMap, YAMLSeq } from "yaml";
import { tagsByPath } from "../testing/yamlTags";
import { parseYamlDocument, setYamlMappingFields } from "./yamlDocument";
import { mergeValue } from "./yamlMerge";
import { writeFromSource } from "./yamlSourceWriter";

// A map as the conversion writes it.
const MAP = `--- !ruby/object:RPG::Map
bgm: !ruby/object:RPG::BGM
  name: Town
  pitch: 100
  volume: 100
data: !ruby/object:Table
  dim: 3
  x: 3
  y: 2
  z: 1
  data:
    - 0001 0002 0003
    - 0004 0005 0006
events:
  1: !ruby/object:RPG::Event
    id: 1
    name: EV001
    pages:
      - !ruby/object:RPG::Event::Page
        list:
          - !ruby/object:RPG::EventCommand
            c: 236
            i: 0
            p:
              - !ruby/symbol rain
          - !ruby/object:RPG::EventCommand
            c: 0
            i: 0
            p: []
  2: !ruby/object:RPG::Event
    id: 2
    name: "Chest"
    pages: []
note: ""
width: 3`;

// A hand-edited file: comments and blank lines between entries.
const COMMENTED = `# the hero
hero:
  name: Ralph # brave

  level: 1
party:
  # first
  - 1
  - 2
title: Quest
`;

type Edit = (doc: Document) => void;
const root = (doc: Document) => doc.contents as YAMLMap;
const at = (doc: Document, ...path: (string | number)[]) => doc.getIn(path, true) as YAMLMap | YAMLSeq;

const EDITS: Array<[string, string, Edit, string[]]> = [
  [
    "one Table row",
    MAP,
    (d) =>
      setYamlMappingFields(d, { data: { ...(d.toJS().data as object), data: ["0001 0002 0003", "0009 0005 0006"] } }),
    ["    - 0009 0005 0006"],
  ],
  ["a nested scalar", MAP, (d) => at(d, "events", 2).set("name", "Box"), ['    name: "Box"']],
  [
    "a Symbol's name",
    MAP,
    (d) => mergeFieldsAt(d, ["events", 1, "pages", 0, "list", 0], { c: 236, i: 0, p: ["snow"] }),
    ["              - !ruby/symbol snow"],
  ],
  ["two events swapped", MAP, (d) => at(d, "events").items.reverse(), []],
  ["an event removed", MAP, (d) => at(d, "events").delete(1), []],
  [
    "a key added at the end, without a final newline",
    MAP,
    (d) => setYamlMappingFields(d, { tileset_id: 4 }),
    ["tileset_id: 4"],
  ],
  [
    "a list emptied",
    MAP,
    (d) => setYamlMappingFields(d, { data: { ...(d.toJS().data as object), data: [] } }),
    ["  data: []"],
  ],
  [
    "a new top-level mapping",
    MAP,
    (d) => setYamlMappingFields(d, { bgs: { name: "Rain", volume: 80, pitch: 100 } }, { engine: "vxace", kind: "map" }),
    ["bgs: !ruby/object:RPG::BGS", "  name: Rain", "  volume: 80"],
  ],
  ["a field beside comments", COMMENTED, (d) => at(d, "hero").set("level", 2), ["  level: 2"]],
  ["an item of a commented list", COMMENTED, (d) => (at(d, "party") as YAMLSeq).items.push(d.createNode(3)), ["  - 3"]],
  ["a top-level key after a commented one", COMMENTED, (d) => root(d).set("title", "Saga"), ["title: Saga"]],
];

function mergeFieldsAt(doc: Document, path: (string | number)[], value: unknown) {
  const parentPath = path.slice(0, -1);
  const parent = doc.getIn(parentPath, true) as YAMLSeq;
  const index = path[path.length - 1] as number;
  parent.items[index] = mergeValue(doc, parent.items[index], value, { engine: "vxace", kind: "command" });
}

describe("writing from the source", () => {
  it.each(EDITS)("after %s, reads back as the document, changing only what changed", (_name, text, edit, newLines) => {
    const { doc } = parseYamlDocument(text);
    expect(writeFromSource(doc, 0)).toBe(text);
    edit(doc);
    const out = writeFromSource(doc, 0);
    expect(parseYaml(out, { logLevel: "silent" })).toEqual(doc.toJS());
    expect(tagsByPath(out)).toEqual(tagsByPath(doc.toString({ lineWidth: 0 })));
    const before = new Set(text.split("\n"));
    const added = out.split("\n").filter((line) => line !== "" && !before.has(line));
    for (const line of newLines) expect(added).toContain(line);
    // Everything else is the text as read (a collection with comments may be written whole).
    if (text === MAP) expect(added.length).toBe(newLines.length);
  });

  it("keeps the comments of a collection it writes whole", () => {
    const { doc } = parseYamlDocument(COMMENTED);
    (at(doc, "party") as YAMLSeq).items.push(doc.createNode(3));
    const out = writeFromSource(doc, 0);
    expect(out).toContain("# the hero\nhero:\n  name: Ralph # brave\n\n  level: 1\n");
    expect(out).toContain("  # first\n  - 1\n");
  });

  it("folds a long new text at the width, counting from the line's start", () => {
    const { doc } = parseYamlDocument("- id: 1\n  list:\n    - note: x\n");
    const long = Array.from({ length: 30 }, (_, i) => `word${i}`).join(" ");
    (doc.getIn([0, "list", 0], true) as YAMLMap).set("note", long);
    const out = writeFromSource(doc, 80);
    expect(out.split("\n").every((line) => line.length <= 80)).toBe(true);
    expect(out.split("\n").length).toBeGreaterThan(4);
    expect(parseYaml(out, { logLevel: "silent" })[0].list[0].note).toBe(long);
  });

  it("writes the whole document when the root was replaced or the text held errors", () => {
    const { doc } = parseYamlDocument("a: 1\nb: 2\n");
    doc.contents = doc.createNode({ c: 3 }) as never;
    expect(writeFromSource(doc, 0)).toBe("c: 3\n");
    const broken = parseYamlDocument("a: [1\n").doc;
    expect(() => writeFromSource(broken, 0)).toThrow();
  });

  it("sees a moved entry's old place as gone", () => {
    const { doc } = parseYamlDocument("a:\n  - x: 1\n  - x: 2\nb:\n  - x: 3\n");
    const a = at(doc, "a") as YAMLSeq;
    const b = at(doc, "b") as YAMLSeq;
    b.items.push(a.items.shift()!);
    const out = writeFromSource(doc, 0);
    expect(parseYaml(out, { logLevel: "silent" })).toEqual({ a: [{ x: 2 }], b: [{ x: 3 }, { x: 1 }] });
    expect(isMap(doc.contents) && isSeq(a)).toBe(true);
  });
});
