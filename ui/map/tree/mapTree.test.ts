import { describe, expect, it } from "vitest";
import { buildMapTree, flattenMapTree, mapDescendants } from "./mapTree";
import type { MapInfosPlain } from "./mapTree";

const info = (parent_id: unknown, extra: Record<string, unknown> = {}) => ({ name: undefined, parent_id, ...extra });

function rows(files: string[], infos: MapInfosPlain, query = "") {
  return flattenMapTree(buildMapTree(files, infos), query).map(
    (r) => `${"  ".repeat(r.depth)}${r.id}:${r.name}${r.expanded ? "" : "+"}`,
  );
}

describe("buildMapTree and flattenMapTree", () => {
  it.each<[string, string[], MapInfosPlain, string[]]>([
    ["a two-map cycle is broken at the map checked first", [], { 1: info(2), 2: info(1) }, ["1:Map001", "  2:Map002"]],
    ["a missing parent makes a root", ["Map001.yaml"], { 1: info(99) }, ["1:Map001"]],
    ["a map that is its own parent is a root", [], { 4: info(4) }, ["4:Map004"]],
    [
      "a file without an entry is a root named after it, ordered by its id",
      ["Map007.yaml", "Map010.yaml"],
      { 10: info(0, { order: 3, name: "Ten" }) },
      ["10:Ten", "7:Map007"],
    ],
    ["files without digits or with id 0 are left out", ["Notes.yaml", "Map000.yaml", "Map002.yaml"], {}, ["2:Map002"]],
    [
      "keys may be text or integers; other keys are ignored",
      [],
      { "3": info(0), 5: info(3), abc: info(0), "-1": info(0) },
      ["3:Map003", "  5:Map005"],
    ],
    [
      "entries that are not mappings and parents that are not numbers give roots",
      ["Map001.yaml"],
      { 1: "broken", 2: null, 3: info("1"), 4: [1] },
      ["1:Map001", "2:Map002", "3:Map003", "4:Map004"],
    ],
    [
      "siblings sort by order, then by id",
      [],
      { 1: info(0, { order: 2 }), 2: info(0, { order: 1 }), 3: info(0, { order: 1 }) },
      ["2:Map002", "3:Map003", "1:Map001"],
    ],
    [
      "a collapsed map hides its children",
      [],
      { 1: info(0, { expanded: false }), 2: info(1), 3: info(2) },
      ["1:Map001+"],
    ],
    [
      "a longer cycle keeps every map reachable",
      [],
      { 1: info(3), 2: info(1), 3: info(2), 4: info(3) },
      ["1:Map001", "  2:Map002", "    3:Map003", "      4:Map004"],
    ],
  ])("%s", (_name, files, infos, expected) => {
    expect(rows(files, infos)).toEqual(expected);
  });

  it("searches by name, file or id and lists the ancestors of every match, expanded", () => {
    const infos: MapInfosPlain = {
      1: { name: "World", parent_id: 0, expanded: false },
      2: { name: "Town", parent_id: 1, expanded: false },
      12: { name: "Inn", parent_id: 2 },
      3: { name: "Cave", parent_id: 0 },
      4: { name: "Shrine 12", parent_id: 3 },
    };
    expect(rows([], infos, " 12 ")).toEqual(["1:World", "  2:Town", "    12:Inn", "3:Cave", "  4:Shrine 12"]);
    expect(rows([], infos, "TOWN")).toEqual(["1:World", "  2:Town"]);
    expect(rows(["Map005.yaml"], infos, "map005")).toEqual(["5:Map005"]);
    expect(rows([], infos, "nothing")).toEqual([]);
  });

  it("counts children on every row", () => {
    const [first] = flattenMapTree(buildMapTree([], { 1: info(0), 2: info(1), 3: info(1) }));
    expect(first).toMatchObject({ hasChildren: true, childrenCount: 2, file: "Map001.yaml" });
  });
});

describe("mapDescendants", () => {
  it("finds every map below, through text parents and around cycles", () => {
    const infos: MapInfosPlain = {
      1: info(0),
      2: info(1),
      3: info("2"),
      4: info(3),
      5: info(0),
      6: info(6),
      7: info(8),
      8: info(7),
    };
    expect([...mapDescendants(1, infos)].sort()).toEqual([2, 3, 4]);
    expect([...mapDescendants(7, infos)]).toEqual([8]);
    expect(mapDescendants(6, infos).size).toBe(0);
  });
});
