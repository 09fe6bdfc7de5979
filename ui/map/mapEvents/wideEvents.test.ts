import { describe, expect, it as test } from "vitest";
import type { MapEvent, MapEvents } from "./eventTypes";
import { collapseWideEvents, expandWideEvents } from "./wideEvents";
import { getWideEventSize, parseGhostMarker } from "./wideMarkers";

const comment = (text: string) => ({ i: 0, c: 108, p: [text] });
const end = { i: 0, c: 0, p: [] };
const withComments = (texts: string[], extra: Record<string, unknown> = {}) => ({
  id: 1,
  x: 0,
  y: 0,
  pages: [{ list: [...texts.map(comment), end] }],
  ...extra,
});

describe("wide markers", () => {
  test.each([
    ["a marker", withComments(["@wide: 3,2"]), { width: 3, height: 2 }],
    ["the named form, any case", withComments(["note", "@WIDE: width=4, height=1"]), { width: 4, height: 1 }],
    ["a 408 line", { pages: [{ list: [{ c: 408, p: ["@wide:2 , 5"] }] }] }, { width: 2, height: 5 }],
    [
      "the event's own size first, a marker over it",
      withComments(["@wide: 2,2"], { width: 5, height: 1 }),
      { width: 2, height: 2 },
    ],
    ["its own size", { width: 3, height: 0, pages: [] }, { width: 3, height: 1 }],
    ["a name", { name: "Gate [3x1]", pages: [] }, { width: 3, height: 1 }],
    ["a Wide: name", { name: "Hall [Wide: 2 X 4]" }, { width: 2, height: 4 }],
    ["a huge marker, held to 20", withComments(["@wide: 99999,99999999999999999999999"]), { width: 20, height: 20 }],
    ["a zero marker, held to 1", withComments(["@wide: 0,3"]), { width: 1, height: 3 }],
    ["nothing", withComments(["@wide: x,2"], { name: "Gate" }), undefined],
    ["long keys", { pages: [{ list: [{ code: 108, parameters: ["@wide: 2,3"] }] }] }, { width: 2, height: 3 }],
    ["a page that is no mapping", { pages: [null], name: "[2x2]" }, { width: 2, height: 2 }],
  ])("size from %s", (_name, event, size) => {
    expect(getWideEventSize(event)).toEqual(size);
  });

  test.each([
    ["@wide_ghost: master=20, offset=1,0", { masterId: 20, offsetX: 1, offsetY: 0 }],
    ["@Wide_Ghost:master=3,offset=2,1", { masterId: 3, offsetX: 2, offsetY: 1 }],
    ["@wide_ghost: master=3, offset=1", undefined],
    ["@wide_ghost: master=3, offset=400,0", { masterId: 3, offsetX: 19, offsetY: 0 }],
  ])("ghost marker %s", (text, marker) => {
    expect(parseGhostMarker(withComments([text]))).toEqual(marker);
  });
});

function ghost(id: number, master: number, dx: number, dy: number): MapEvent {
  return {
    id,
    name: `g${id}`,
    x: dx,
    y: dy,
    pages: [{ list: [comment(`@wide_ghost: master=${master}, offset=${dx},${dy}`), end] }],
  };
}

describe("collapsing on loading", () => {
  test("folds ghosts into their masters, sizes every event and drops ghosts of a missing master", () => {
    const events = {
      "20": { id: 20, name: "Gate", x: 4, y: 5, pages: [{ list: [comment("@wide: 2,1"), end] }] },
      "21": ghost(21, 20, 1, 0),
      // A ghost further down than the marker says raises the height.
      "23": ghost(23, 20, 0, 2),
      "30": ghost(30, 99, 1, 0),
      "5": { id: 5, name: "Chest", x: 1, y: 1, pages: [] },
    };
    const { events: out, ghostMap } = collapseWideEvents(events, { width: 20, height: 15 });
    expect(Object.keys(out)).toEqual(["5", "20"]);
    expect(ghostMap).toEqual({ 20: [21, 23] });
    expect([out["20"].width, out["20"].height, out["5"].width, out["5"].height]).toEqual([2, 3, 1, 1]);
  });

  test("keeps every event of odd keys and shapes", () => {
    const events = {
      "7": { id: 99, name: "key wins", x: 0, y: 0, pages: null },
      "007": { id: 7, name: "same id as text", x: 1, y: 0 },
      abc: { id: 8, name: "text key", x: 2, y: 0, pages: [{ list: "not a list" }] },
      xyz: { name: "no id at all", x: 3, y: 0 },
      "9": null,
      "10": "not an event",
    };
    const { events: out } = collapseWideEvents(events);
    expect(Object.values(out).map((e) => [e.id, e.name])).toEqual([
      [7, "key wins"],
      [8, "text key"],
      [11, "same id as text"],
      [12, "no id at all"],
    ]);
  });

  test("holds a footprint to the map", () => {
    const events = { "1": { id: 1, x: 18, y: 14, pages: [{ list: [comment("@wide: 99999,99999")] }] } };
    const { events: out } = collapseWideEvents(events, { width: 20, height: 15 });
    expect([out["1"].width, out["1"].height]).toEqual([2, 1]);
  });
});

describe("expanding on saving", () => {
  const master = (extra: Partial<MapEvent> = {}): MapEvent => ({
    id: 20,
    name: "Gate",
    x: 4,
    y: 5,
    width: 2,
    height: 2,
    common_event_id: 3,
    pages: [
      { graphic: { character_name: "Door", direction: 4, pattern: 1 }, list: [{ i: 0, c: 101, p: ["Hi"] }, end] },
    ],
    ...extra,
  });

  test("writes the marker and a ghost for every other tile, row by row", () => {
    const { events, ghostMap, masterOf } = expandWideEvents({ "20": master() }, {}, { engine: "vxace" });
    expect(ghostMap).toEqual({ 20: [21, 22, 23] });
    expect(masterOf).toEqual({ 21: 20, 22: 20, 23: 20 });
    expect(Object.values(events).map((e) => [e.id, e.name, e.x, e.y])).toEqual([
      [20, "Gate", 4, 5],
      [21, "Gate_ghost_1_0", 5, 5],
      [22, "Gate_ghost_0_1", 4, 6],
      [23, "Gate_ghost_1_1", 5, 6],
    ]);
    const pages = events["20"].pages as Array<{ list: unknown[] }>;
    expect(pages[0].list).toEqual([comment("@wide: 2,2"), { i: 0, c: 101, p: ["Hi"] }, end]);
    expect(events["22"].pages).toEqual([
      {
        graphic: { tile_id: 0, character_name: "", character_index: 0, direction: 2, pattern: 0 },
        list: [comment("@wide_ghost: master=20, offset=0,1"), { i: 0, c: 101, p: ["Hi"] }, end],
      },
    ]);
    expect("common_event_id" in events["20"]).toBe(false);
    expect("width" in events["21"]).toBe(false);
  });

  test("XP ghosts get the graphic keys XP draws every sprite with", () => {
    const { events } = expandWideEvents({ "20": master() }, {}, { engine: "xp" });
    expect((events["21"].pages as Array<{ graphic: unknown }>)[0].graphic).toEqual({
      tile_id: 0,
      character_name: "",
      direction: 2,
      pattern: 0,
      character_hue: 0,
      opacity: 255,
      blend_type: 0,
    });
  });

  test.each([
    { name: "keeps old ghost ids while they are free", ghosts: { 20: [21, 22, 23] }, extra: {}, out: [21, 22, 23] },
    // Event 22 took a ghost's id: that ghost gets an id above every id in use.
    {
      name: "gives a ghost whose id was taken a new one",
      ghosts: { 20: [21, 22, 23] },
      extra: { "22": { id: 22, x: 0, y: 0 } },
      out: [21, 24, 23],
    },
    { name: "reuses the old ghosts of a grown event first", ghosts: { 20: [40] }, extra: {}, out: [40, 41, 42] },
  ])("$name", ({ ghosts, extra, out }) => {
    const events = { "20": master(), ...extra } as MapEvents;
    expect(expandWideEvents(events, ghosts, { engine: "vx" }).ghostMap).toEqual({ 20: out });
  });

  test("a new ghost never takes the id of another master's old ghost or of a reserved entry", () => {
    const events = { "5": master({ id: 5 }), "20": master({ x: 10 }) } as MapEvents;
    const { ghostMap } = expandWideEvents(events, { 20: [21, 22, 23] }, { engine: "vx", reservedIds: [24] });
    expect(ghostMap).toEqual({ 5: [25, 26, 27], 20: [21, 22, 23] });
  });

  test("a name gives the size, a shrunk event loses its marker and ghosts, no pages get a default one", () => {
    const gate = { id: 1, name: "Gate [3x1]", x: 0, y: 0, pages: [{ list: [end] }] };
    const shrunk = master({ id: 2, width: 1, height: 1, pages: [{ list: [comment("@wide: 2,2"), end] }] });
    const bare = { id: 3, x: 5, y: 0, width: 1, height: 2 };
    const { events, ghostMap } = expandWideEvents(
      { "1": gate, "2": shrunk, "3": bare } as MapEvents,
      { 2: [7, 8, 9] },
      { engine: "xp" },
    );
    expect(ghostMap).toEqual({ 1: [10, 11], 3: [12] });
    expect((events["1"].pages as Array<{ list: unknown[] }>)[0].list[0]).toEqual(comment("@wide: 3,1"));
    expect((events["2"].pages as Array<{ list: unknown[] }>)[0].list).toEqual([end]);
    const page = (events["3"].pages as Array<Record<string, unknown>>)[0];
    expect(page.list).toEqual([comment("@wide: 1,2"), end]);
    expect(page).toMatchObject({ always_on_top: false, move_route: { list: [{ code: 0, parameters: [] }] } });
  });

  test("a footprint beyond the map is cut to it", () => {
    const { ghostMap } = expandWideEvents(
      { "20": master({ x: 19, width: 20, height: 20 }) },
      {},
      { engine: "vx", map: { width: 20, height: 15 } },
    );
    expect(ghostMap["20"]).toHaveLength(9);
  });
});
