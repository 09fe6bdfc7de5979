import { describe, expect, it } from "vitest";
import { cmd, end, event, events, ids, page, tinyIndex } from "../testing/tinyIndex";
import { commandListsMatch, findEvents, findMatchingCommandLists, trimTrailingEnds } from "./commandListFinder";
import { findEventsByGraphic, findEventsByName, listCharacterGraphics, matchesGraphicFilter } from "./eventFinders";

const graphic = (fields: Record<string, unknown>) => page({ graphic: fields });

const index = tinyIndex("vxace", {
  maps: [
    {
      id: 3,
      events: events(
        event(12, [graphic({ character_name: "Actor1", character_index: 2, direction: 4, pattern: 0 })], {
          name: "Guard",
        }),
        event(5, [graphic({ tile_id: 5 }), graphic({ tile_id: 512, direction: 8 })], { name: "Tile 12 chest" }),
        event(7, [graphic({}), graphic({ character_name: " People1 " })], { name: "" }),
        { id: 8, x: 0, y: 0, pages: "none" },
      ),
    },
    { id: 1, events: events(event(112, [graphic({ character_name: "actor2" })], { name: "Elder" })) },
  ],
});

describe("findEventsByName", () => {
  it.each([
    // By name or by the whole id: event 112 ("Elder") is no hit.
    ["12", ["map_3_ev_5_name", "map_3_ev_12_name"]],
    [" guard ", ["map_3_ev_12_name"]],
    ["  ", []],
    ["8", ["map_3_ev_8_name"]],
  ])("%j", (query, expected) => {
    expect(ids(findEventsByName(index, query))).toEqual(expected);
  });

  it("describes events by name, and nameless ones by id", () => {
    expect(findEventsByName(index, "7").map((hit) => hit.description)).toEqual(['Event "EV7"']);
    expect(findEventsByName(index, "guard")[0]).toEqual({
      id: "map_3_ev_12_name",
      targetType: "map",
      mapFile: "Map003.yaml",
      mapId: 3,
      mapName: "Map003",
      eventId: 12,
      eventName: "Guard",
      eventX: 12,
      eventY: 13,
      pageIndex: 0,
      matchType: "event_name",
      description: 'Event "Guard"',
    });
  });
});

describe("matchesGraphicFilter", () => {
  it.each([
    [{ tile_id: 5 }, { graphicQuery: "tile 5" }, true],
    [{ tile_id: 512 }, { graphicQuery: "tile 5" }, true],
    [{ tile_id: 0, character_name: "" }, { graphicQuery: "tile 0" }, false],
    [{ character_name: "Actor1" }, { graphicQuery: "ACTOR" }, true],
    [{}, { graphicQuery: "", direction: 2 }, false],
    [{ character_name: "Actor1" }, { graphicQuery: "", direction: 2, pattern: 1, charIndex: 0 }, true],
    [{ character_name: "Actor1", direction: 4 }, { graphicQuery: "", direction: 2 }, false],
    [{ character_name: "Actor1", pattern: 2 }, { graphicQuery: "actor", pattern: 2 }, true],
    [{ character_name: 7 }, { graphicQuery: "7" }, false],
  ])("%j with %j → %s", (fields, filter, expected) => {
    expect(matchesGraphicFilter({ graphic: fields }, filter)).toBe(expected);
  });
});

describe("findEventsByGraphic", () => {
  it("describes the name, tile or no graphic with index, direction and pattern", () => {
    const hits = findEventsByGraphic(index, "", { direction: 2 });
    expect(hits.map((hit) => [hit.id, hit.description, hit.graphicName])).toEqual([
      ["map_1_ev_112_p_0_graphic", 'Page 1 Graphic: "actor2" [Idx: 0, Dir: Down, Pat: Center]', "actor2"],
      ["map_3_ev_5_p_0_graphic", "Page 1 Tile Graphic: #5 [Idx: 0, Dir: Down, Pat: Center]", "Tile #5"],
      ["map_3_ev_7_p_1_graphic", 'Page 2 Graphic: " People1 " [Idx: 0, Dir: Down, Pat: Center]', " People1 "],
    ]);
    expect(findEventsByGraphic(index, "actor1")[0]).toMatchObject({
      description: 'Page 1 Graphic: "Actor1" [Idx: 2, Dir: Left, Pat: Left]',
      graphicIndex: 2,
      graphicDirection: 4,
      graphicPattern: 0,
    });
    expect(findEventsByGraphic(index, { graphicQuery: "tile", direction: 8 }).map((hit) => hit.description)).toEqual([
      "Page 2 Tile Graphic: #512 [Idx: 0, Dir: Up, Pat: Center]",
    ]);
  });

  it("gives nothing without an active filter, and numbers it has no word for as numbers", () => {
    expect(findEventsByGraphic(index, "  ")).toEqual([]);
    const odd = tinyIndex("xp", {
      maps: [{ id: 1, events: events(event(1, [graphic({ character_name: "X", direction: 5, pattern: 3 })])) }],
    });
    expect(findEventsByGraphic(odd, "x")[0].description).toBe('Page 1 Graphic: "X" [Idx: 0, Dir: 5, Pat: 3]');
  });

  it("lists the known graphics trimmed, once each, in the locale's order", () => {
    expect(listCharacterGraphics(index)).toEqual(["Actor1", "actor2", "People1"]);
  });
});

describe("command-list shape", () => {
  const list = [
    cmd(101, ["Actor1", 0]),
    cmd(401, ["Hi"]),
    cmd(111, [0, 1, 0]),
    cmd(250, [{ name: "Se", volume: 80 }], 1),
    cmd(0, [], 1),
    cmd(412),
    end(),
  ];

  it("trims only trailing end commands", () => {
    expect(trimTrailingEnds([...list, { i: 0 }, end()])).toEqual(list.slice(0, 6));
    expect(trimTrailingEnds([end(), cmd(101)])).toEqual([end(), cmd(101)]);
    expect(trimTrailingEnds("no list")).toEqual([]);
  });

  it.each([
    ["trailing ends differ", [...list, end(), end()], false, true],
    ["long keys", list.map((c) => ({ code: c.c, indent: c.i, parameters: c.p })), true, true],
    ["other parameters, structure", list.map((c, n) => (n === 1 ? cmd(401, ["Bye"]) : c)), false, true],
    ["other parameters, exact", list.map((c, n) => (n === 1 ? cmd(401, ["Bye"]) : c)), true, false],
    ["indent differs", list.map((c, n) => (n === 3 ? cmd(250, c.p, 0) : c)), false, false],
    [
      "keys in another order, exact",
      list.map((c, n) => (n === 3 ? cmd(250, [{ volume: 80, name: "Se" }], 1) : c)),
      true,
      false,
    ],
    ["one command more", [cmd(108, ["x"]), ...list], false, false],
    ["empty", [end()], false, false],
  ])("%s", (_what, other, exact, expected) => {
    expect(commandListsMatch(list, other, exact)).toBe(expected);
    expect(commandListsMatch(other, list, exact)).toBe(expected);
  });

  it("never matches parameters JSON cannot write", () => {
    const cyclic: unknown[] = [];
    cyclic.push(cyclic);
    expect(commandListsMatch([cmd(355, cyclic)], [cmd(355, cyclic)], true)).toBe(false);
    expect(commandListsMatch([cmd(355, cyclic)], [cmd(355, cyclic)], false)).toBe(true);
  });
});

describe("findMatchingCommandLists and findEvents", () => {
  const shape = [cmd(101, ["Actor1", 0]), cmd(401, ["Hi"]), end()];
  const other = [cmd(101, ["Actor2", 1]), cmd(401, ["Bye"]), end()];
  const lists = tinyIndex("vxace", {
    maps: [
      {
        id: 2,
        events: events(
          event(1, [page({ list: shape, graphic: { character_name: "Actor1" } }), page({ list: other })], {
            name: "Sage",
          }),
          event(2, [page({ list: other, graphic: { character_name: "People1" } })], { name: "Guard" }),
          event(3, [page({ list: [cmd(101), end()] })]),
        ),
      },
    ],
    commonEvents: [
      { id: 4, name: "Talk", list: other },
      { id: 5, name: "Sage talk", list: [...shape, end()] },
    ],
  });

  it("leaves out the page that asked and describes each match", () => {
    const hits = findMatchingCommandLists(lists, shape, { excludeSource: { mapId: 2, eventId: 1, pageIndex: 0 } });
    expect(hits.map((hit) => [hit.id, hit.description])).toEqual([
      ["map_2_ev_1_p_1_cmdlist", "Page 2 (Structure Match: 2 commands)"],
      ["map_2_ev_2_p_0_cmdlist", "Page 1 (Structure Match: 2 commands)"],
      ["ce_4_cmdlist", "Common Event #4 (Structure Match: 2 commands)"],
      ["ce_5_cmdlist", "Common Event #5 (Structure Match: 2 commands)"],
    ]);
    const exact = findMatchingCommandLists(lists, shape, { exactMatch: true, excludeSource: { commonEventId: 5 } });
    expect(exact.map((hit) => [hit.id, hit.description])).toEqual([
      ["map_2_ev_1_p_0_cmdlist", "Page 1 (Exact Match: 2 commands)"],
    ]);
    expect(findMatchingCommandLists(lists, [end()])).toEqual([]);
  });

  it.each([
    ["nothing", {}, []],
    [
      "list and name: no common events",
      { commandList: shape, nameQuery: "sage" },
      ["map_2_ev_1_p_0_cmdlist", "map_2_ev_1_p_1_cmdlist"],
    ],
    ["list and id", { commandList: shape, nameQuery: "2" }, ["map_2_ev_2_p_0_cmdlist"]],
    [
      "list and graphic",
      { commandList: shape, graphicQuery: "people" },
      ["map_2_ev_2_p_0_cmdlist", "ce_4_cmdlist", "ce_5_cmdlist"],
    ],
    [
      "list, exact, excluded",
      { commandList: shape, exactMatch: true, excludeSource: { mapId: 2, eventId: 1, pageIndex: 0 } },
      ["ce_5_cmdlist"],
    ],
    ["name and graphic", { nameQuery: "sage", graphicQuery: "actor" }, ["map_2_ev_1_p_0_graphic"]],
    ["name and direction", { nameQuery: "guard", graphicDirection: 2 }, ["map_2_ev_2_p_0_graphic"]],
    ["name", { nameQuery: "GUARD" }, ["map_2_ev_2_name"]],
    ["graphic", { graphicQuery: "1" }, ["map_2_ev_1_p_0_graphic", "map_2_ev_2_p_0_graphic"]],
    ["an empty list counts as none", { commandList: [end()], nameQuery: "guard" }, ["map_2_ev_2_name"]],
  ])("%s", (_what, query, expected) => {
    expect(ids(findEvents(lists, query))).toEqual(expected);
  });
});
