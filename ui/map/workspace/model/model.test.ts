import { describe, expect, it } from "vitest";
import type { MapEvents } from "../../mapEvents/eventTypes";
import { contextListsFrom, mapEntries, renamedList } from "./commandContext";
import { eventRows } from "./eventRows";
import { ownMapId } from "./mapFile";
import { mapTileset } from "./mapTileset";
import { listSelection, selectionAfterDelete, targetEventId } from "./selection";

const events = {
  3: { id: 3, name: "Door", x: 12, y: 4 },
  7: { id: 7, name: "", x: 0, y: 7 },
  9: { id: 9, name: "Ref1,2", x: 5, y: 5, pages: [{ list: [{ c: 108, i: 0, p: ["@template: 1,2"] }] }] },
} as unknown as MapEvents;

describe("workspace rules", () => {
  it.each([
    ["Map012.yaml", ["Map012.yaml", "Map012 copy.yaml"], 12],
    ["Map012 copy.yaml", ["Map012.yaml", "Map012 copy.yaml"], null],
    ["Map012 copy.yaml", ["Map012 copy.yaml"], 12],
    ["Map12.yaml", ["Map012.yaml", "Map12.yaml"], null],
    ["Extra.yaml", ["Extra.yaml"], null],
  ])("%s among %j writes MapInfos and templates as %s", (file, files, id) => {
    expect(ownMapId(file, files)).toBe(id);
  });

  it.each([
    ["xp", { tileset_id: 2 }, 2],
    ["vxace", { tileset_id: 9 }, 1],
    ["vxace", {}, 1],
    ["vx", { tileset_id: 2 }, null],
  ] as const)("on %s the map %j is drawn with tileset %s", (engine, map, id) => {
    const tilesets = [
      { id: 1, name: "First" },
      { id: 2, name: "Second" },
    ];
    expect(mapTileset(map, tilesets, engine)?.id ?? null).toBe(id);
  });

  it("targets the master of a ghost, and nothing for an event the map lacks", () => {
    expect(targetEventId(events, { 3: [4, 5] }, 5)).toBe("3");
    expect(targetEventId(events, {}, 7)).toBe("7");
    expect(targetEventId(events, {}, 40)).toBeNull();
  });

  it("keeps the selected events that remain after a delete, else the first event", () => {
    expect(selectionAfterDelete(["3", "9"], events)).toEqual(["3", "9"]);
    expect(selectionAfterDelete(["4"], events)).toEqual(["3"]);
    expect(selectionAfterDelete(["4"], {})).toEqual([]);
  });

  it.each([
    [["7"], "3", { kind: "range" }, ["3", "7"]],
    [["3"], "9", { kind: "range" }, ["9", "3", "7"]],
    [["3", "9"], "9", { kind: "toggle" }, ["3"]],
    [["3"], "7", { kind: "toggle" }, ["7", "3"]],
    [["3", "9"], "7", { kind: "plain" }, ["7"]],
  ] as const)("from %j a %s click on %s selects %j", (selection, id, click, expected) => {
    expect(listSelection(selection, ["3", "7", "9"], id, click)).toEqual(expected);
  });

  it.each([
    ["", ["3", "7", "9"]],
    ["DOOR", ["3"]],
    ["12", ["3"]],
    ["7", ["7"]],
    ["5", ["9"]],
  ])("the event list's search %j lists %j", (query, ids) => {
    expect(eventRows(events, query).map((row) => row.id)).toEqual(ids);
  });

  it("reads the context's names by their places, and the maps from MapInfos and the files", () => {
    const lists = contextListsFrom({
      system: "--- !ruby/object:RPG::System\nswitches:\n  - \n  - Door open\nvariables: [~, Steps]\n",
      commonEvents:
        "---\n- null\n- !ruby/object:RPG::CommonEvent\n  id: 1\n  name: Heal\n- !ruby/object:RPG::CommonEvent\n  id: 2\n",
      items: "---\n- null\n- name: Potion\n- name: ''\n",
      actors: "not: [valid",
    });
    expect(lists).toEqual({
      switches: [null, "Door open"],
      variables: [null, "Steps"],
      commonEvents: [
        { id: 1, name: "Heal" },
        { id: 2, name: "" },
      ],
      items: [{ id: 1, name: "Potion" }],
      actors: [],
    });
    expect(mapEntries({ 2: { name: "Town" }, 5: {}, x: { name: "?" } }, ["Map003.yaml", "Map002.yaml"])).toEqual([
      { id: 2, name: "Town" },
      { id: 3, name: "Map003" },
      { id: 5, name: "Map005" },
    ]);
    expect(renamedList(["", "A"], 4, "D")).toEqual(["", "A", "", "", "D"]);
  });
});
