import { describe, expect, it } from "vitest";
import { tagsByPath } from "../testing/yamlTags";
import { parseYamlDocument, setYamlMappingFields, stringifyYamlMappingDocument } from "./yamlDocument";

const MAP_INFOS = `---
1: !ruby/object:RPG::MapInfo
  name: Town
  parent_id: 0
  order: 1
2: !ruby/object:RPG::MapInfo
  name: Cave
  parent_id: 1
  order: 2
`;

describe("reading", () => {
  it("gives the plain value of a mapping root", () => {
    const { doc, plain } = parseYamlDocument(MAP_INFOS);
    expect(plain).toEqual({ 1: { name: "Town", parent_id: 0, order: 1 }, 2: { name: "Cave", parent_id: 1, order: 2 } });
    expect(doc.errors).toEqual([]);
  });

  const deep = "a:\n" + Array.from({ length: 3000 }, (_, i) => `${" ".repeat(2 * i + 2)}- b:\n`).join("");
  it.each<[string, string, RegExp]>([
    ["a syntax error", "a: [1, 2\nb: 3\n", /errors/],
    ["a duplicate key", "a: 1\na: 2\n", /errors/],
    ["a list root", "- 1\n- 2\n", /not a mapping/],
    ["a text root", "just text\n", /not a mapping/],
    ["an empty text", "", /not a mapping/],
    ["absurd nesting", deep, /errors|not a mapping/],
  ])("never throws on %s, and refuses to write it", (_name, text, refusal) => {
    const read = parseYamlDocument(text);
    expect(read.doc).toBeDefined();
    expect(() => stringifyYamlMappingDocument(read.doc)).toThrow(refusal);
  });

  it("keeps tags it does not know, and writes the document back unchanged", () => {
    const text = "a: !ruby/struct:Point\n  x: 1\nb: !ruby/range 1..2\nc: null\n";
    const { doc } = parseYamlDocument(text);
    expect(stringifyYamlMappingDocument(doc)).toBe(text);
    setYamlMappingFields(doc, { c: 4 });
    expect(stringifyYamlMappingDocument(doc)).toBe(text.replace("c: null", "c: 4"));
  });
});

describe("writing", () => {
  it("gives a mapping that stood where null was the class of its place", () => {
    const { doc } = parseYamlDocument("--- !ruby/object:RPG::System\nboat: null\ntitle_bgm: null\n");
    setYamlMappingFields(
      doc,
      { boat: { start_map_id: 1 }, title_bgm: { name: "Theme", volume: 100, pitch: 100 } },
      { engine: "vx", kind: "system" },
    );
    const tags = tagsByPath(stringifyYamlMappingDocument(doc));
    expect(tags).toEqual({ ".": "System", boat: "System::Vehicle", title_bgm: "BGM" });
  });

  it("starts an empty document with a root of the kind's class", () => {
    const { doc } = parseYamlDocument("");
    setYamlMappingFields(doc, { 3: { name: "New", parent_id: 0 } }, { engine: "vxace", kind: "mapInfo{}" });
    const out = stringifyYamlMappingDocument(doc);
    expect(out).toBe("3: !ruby/object:RPG::MapInfo\n  name: New\n  parent_id: 0\n");
  });

  it("keys new events and map infos by integer, as the engine does", () => {
    const { doc } = parseYamlDocument("--- !ruby/object:RPG::Map\nevents:\n  1: !ruby/object:RPG::Event\n    id: 1\n");
    setYamlMappingFields(
      doc,
      { events: { 1: { id: 1 }, 7: { id: 7 } }, note: { "12": "text keys stay" } },
      { engine: "vx", kind: "map" },
    );
    const out = stringifyYamlMappingDocument(doc);
    expect(out).toContain("\n  7: !ruby/object:RPG::Event\n    id: 7\n");
    expect(out).toContain('note:\n  "12": text keys stay\n');
  });

  it("never folds a long line, and writes only the changed entries", () => {
    const long = Array.from({ length: 400 }, (_, i) => `w${i}`).join(" ");
    const { doc } = parseYamlDocument(MAP_INFOS);
    setYamlMappingFields(doc, { 2: { name: long, parent_id: 1, order: 2 } }, { engine: "vxace", kind: "mapInfo{}" });
    const out = stringifyYamlMappingDocument(doc);
    expect(out).toBe(MAP_INFOS.replace("name: Cave", `name: ${long}`));
  });

  it("reads and writes very long lines", () => {
    const row = Array.from({ length: 200_000 }, () => "0001").join(" ");
    const text = `--- !ruby/object:Table\ndata:\n  - ${row}\n  - ${row}\n`;
    const { doc, plain } = parseYamlDocument(text);
    expect((plain as { data: string[] }).data[1].length).toBe(row.length);
    setYamlMappingFields(doc, { data: [row, "0002"] });
    expect(stringifyYamlMappingDocument(doc)).toBe(`--- !ruby/object:Table\ndata:\n  - ${row}\n  - "0002"\n`);
  });
});
