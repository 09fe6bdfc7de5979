import { describe, expect, it as test } from "vitest";
import { commandCount, contextNames, filterRows, readCommonEvents } from "./commonEventsModel";

const rowsOf = (text: string) => {
  const read = readCommonEvents(text);
  return "error" in read ? read.error : read.rows.map((row) => [row.id, row.storedId]);
};

describe("reading CommonEvents.yaml", () => {
  test.each([
    [
      "a list with a null first entry",
      "---\n- null\n- id: 1\n  name: A\n- id: 2\n  name: B\n",
      [
        [1, 1],
        [2, 2],
      ],
    ],
    ["an id written as text", "- id: '3'\n  name: C\n", [[3, "3"]]],
    ["items without a usable id are left out", "- name: none\n- id: x\n- id: 1.5\n- id: 4\n", [[4, 4]]],
    [
      "a repeated id keeps its first item only",
      "- id: 2\n  name: first\n- id: 2\n  name: again\n- id: '2'\n",
      [[2, 2]],
    ],
    ["entries that are no mappings", "- 7\n- [1]\n- id: 1\n", [[1, 1]]],
    ["not a list", "id: 1\nname: A\n", "CommonEvents.yaml does not hold a list"],
    ["an empty file", "", "CommonEvents.yaml does not hold a list"],
  ])("%s", (_name, text, expected) => {
    expect(rowsOf(text)).toEqual(expected);
  });

  test("text that does not parse gives an error and no document", () => {
    const read = readCommonEvents("- id: 1\n  name: [unclosed\n");
    expect(read).toEqual({ error: expect.any(String) });
  });
});

describe("the list", () => {
  test("the filter matches the id in decimal or the name, ignoring case", () => {
    const read = readCommonEvents(
      "- id: 1\n  name: Intro\n- id: 10\n  name: x\n- id: 2\n  name: Level 1\n- id: 3\n  name: quest\n",
    );
    if ("error" in read) throw new Error(read.error);
    expect(filterRows(read.rows, "1").map((row) => row.id)).toEqual([1, 10, 2]);
    expect(filterRows(read.rows, "QUE").map((row) => row.id)).toEqual([3]);
    expect(filterRows(read.rows, "").map((row) => row.id)).toEqual([1, 10, 2, 3]);
  });

  test.each([
    [[{ c: 101 }, { c: 401 }, { c: 0 }], 2],
    [[{ code: 230 }, { code: 0 }, { i: 0 }], 1],
    [[], 0],
    ["not a list", 0],
  ])("commandCount(%j) is %i: end commands do not count", (list, count) => {
    expect(commandCount(list)).toBe(count);
  });
});

describe("names for the pickers", () => {
  const SYSTEM = "--- !ruby/object:RPG::System\nswitches:\n- \n- Door\n- 3\nvariables:\n- \n- Steps\n";
  const MAP_INFOS =
    "---\n7: !ruby/object:RPG::MapInfo\n  parent_id: 0\n1: !ruby/object:RPG::MapInfo\n  name: Town\n0: !ruby/object:RPG::MapInfo\n  name: Zero\nx: 1\n3: \n";
  const ITEMS = "---\n- null\n- id: 1\n  name: Potion\n- id: 2\n  name: ''\n- id: 3\n  name: Ether\n";

  test("System, MapInfos, Items and Actors give their names; positions are the ids", () => {
    expect(contextNames({ system: SYSTEM, mapInfos: MAP_INFOS, items: ITEMS, actors: ITEMS })).toEqual({
      switches: [null, "Door", null],
      variables: [null, "Steps"],
      maps: [
        { id: 1, name: "Town" },
        { id: 7, name: "Map007" },
      ],
      items: [
        { id: 1, name: "Potion" },
        { id: 3, name: "Ether" },
      ],
      actors: [
        { id: 1, name: "Potion" },
        { id: 3, name: "Ether" },
      ],
    });
  });

  test.each([
    ["missing files", { system: "", mapInfos: "", items: "", actors: "" }],
    ["files that do not parse", { system: "a: [", mapInfos: "{", items: "- [", actors: "- {" }],
    ["files of the wrong kind", { system: "- 1", mapInfos: "- 1", items: "a: 1", actors: "7" }],
  ])("%s give empty lists", (_name, texts) => {
    expect(contextNames(texts)).toEqual({ switches: [], variables: [], maps: [], items: [], actors: [] });
  });
});
