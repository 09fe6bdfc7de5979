import { describe, expect, it } from "vitest";
import {
  dragStatus,
  dragTo,
  dropDrag,
  eventLabel,
  hitTest,
  marqueeSelection,
  menuEntries,
  menuPosition,
  pickHit,
  placeEvents,
  pressEvent,
  stackedCells,
  startDrag,
  type MenuEntry,
} from "./eventLayerModel";

const W = 10;
const H = 8;

function ev(x: number, y: number, extra: Record<string, unknown> = {}) {
  return { x, y, pages: [], ...extra };
}

// Three events stacked at (2, 2), a wide gate, an instance, one lying off the map after a shrink.
const events = {
  1: ev(2, 2),
  2: ev(2, 2, { name: "Chest" }),
  3: ev(2, 2),
  4: ev(6, 1, { width: 3, height: 2, name: "Gate" }),
  5: ev(0, 7, { name: "Ref3,12" }),
  6: ev(12, 3),
  7: ev(9, 5, { width: 4, height: 1 }),
};
const placed = placeEvents(events, W, H);

describe("event layer", () => {
  it("places only events on the map, their footprints cut to its edges", () => {
    expect(placed.map((p) => [p.id, p.width, p.height])).toEqual([
      ["1", 1, 1],
      ["2", 1, 1],
      ["3", 1, 1],
      ["4", 3, 2],
      ["5", 1, 1],
      ["7", 1, 1],
    ]);
    expect(hitTest(placed, { x: 8, y: 2 })).toEqual(["4"]);
    expect(hitTest(placed, { x: 9, y: 3 })).toEqual([]);
    expect(placed.find((p) => p.id === "5")?.template).toEqual({ mapId: 3, eventId: 12 });
  });

  it("cycles through stacked events with repeated clicks", () => {
    const hits = hitTest(placed, { x: 2, y: 2 });
    let selection: string[] = [];
    const picked: string[] = [];
    for (let i = 0; i < 4; i++) {
      const id = pickHit(hits, selection, false)!;
      picked.push(id);
      selection = pressEvent(id, selection, false).selection;
    }
    expect(picked).toEqual(["1", "2", "3", "1"]);
    expect(pickHit(hits, ["2"], true)).toBe("1");
    expect(pickHit(hits, ["2", "4"], false)).toBe("1");
  });

  it.each([
    [
      "a plain press selects only the event",
      "2",
      ["1"],
      false,
      { selection: ["2"], reduceOnRelease: false, drags: true },
    ],
    ["Shift adds an event", "2", ["1"], true, { selection: ["1", "2"], reduceOnRelease: false, drags: true }],
    [
      "Shift removes a selected event and starts no move of it",
      "1",
      ["1", "4"],
      true,
      { selection: ["4"], reduceOnRelease: false, drags: false },
    ],
    [
      "a press inside a group keeps it until a release without moving",
      "4",
      ["1", "4"],
      false,
      { selection: ["1", "4"], reduceOnRelease: true, drags: true },
    ],
  ])("%s", (_name, picked, selection, toggle, result) => {
    expect(pressEvent(picked, selection, toggle)).toEqual(result);
  });

  it.each([
    [
      "onto another event swaps",
      ["5"],
      { x: 0, y: 7 },
      { x: 2, y: 2 },
      false,
      { type: "move", moves: [{ id: "5", x: 2, y: 2 }], targetId: "1", mode: "swap" },
    ],
    [
      "with Shift it stacks",
      ["5"],
      { x: 0, y: 7 },
      { x: 2, y: 2 },
      true,
      { type: "move", moves: [{ id: "5", x: 2, y: 2 }], targetId: "1", mode: "stack" },
    ],
    [
      "onto an empty cell it moves",
      ["5"],
      { x: 0, y: 7 },
      { x: 4, y: 4 },
      false,
      { type: "move", moves: [{ id: "5", x: 4, y: 4 }], targetId: null, mode: "swap" },
    ],
    [
      "a group with a wide event stops where the footprint reaches the last column",
      ["1", "4"],
      { x: 2, y: 2 },
      { x: 9, y: 3 },
      false,
      {
        type: "move",
        moves: [
          { id: "1", x: 3, y: 3 },
          { id: "4", x: 7, y: 2 },
        ],
        targetId: null,
        mode: "swap",
      },
    ],
  ])("a drop %s", (_name, selection, from, to, shift, result) => {
    const drag = dragTo(startDrag(selection[0], from, selection, placed, false), to, W, H);
    expect(dropDrag(drag, placed, shift)).toEqual(result);
  });

  it("reduces a group to the pressed event after a release without moving, and does nothing after moving back", () => {
    const drag = startDrag("4", { x: 6, y: 1 }, ["1", "4"], placed, true);
    expect(dropDrag(drag, placed, false)).toEqual({ type: "select", ids: ["4"], leader: "4" });
    const back = dragTo(dragTo(drag, { x: 7, y: 1 }, W, H), { x: 6, y: 1 }, W, H);
    expect(dropDrag(back, placed, false)).toEqual({ type: "none" });
  });

  it.each([
    [["5"], { x: 2, y: 2 }, false, { key: "swapEvent", values: { id: "5", targetId: "1" } }],
    [["5"], { x: 2, y: 2 }, true, { key: "stackEvent", values: { id: "5", targetId: "1" } }],
    [["5"], { x: 4, y: 5 }, false, { key: "movingEvent", values: { id: "5", x: 4, y: 5 } }],
    [["1", "5"], { x: 3, y: 2 }, false, { key: "movingEvents", values: { count: 2, x: 3, y: 2 } }],
  ])("says what a drag of %j to %j does", (selection, to, shift, status) => {
    const start = placed.find((p) => p.id === selection[0])!;
    const drag = dragTo(startDrag(selection[0], { x: start.x, y: start.y }, selection, placed, false), to, W, H);
    expect(dragStatus(drag, placed, shift)).toEqual(status);
  });

  it("selects the events a marquee meets, adding to the selection without duplicates", () => {
    const marquee = { start: { x: 8, y: 2 }, current: { x: 1, y: 1 }, additive: false };
    expect(marqueeSelection(marquee, placed, ["5"])).toEqual(["1", "2", "3", "4"]);
    expect(marqueeSelection({ ...marquee, additive: true }, placed, ["5", "2"])).toEqual(["5", "2", "1", "3", "4"]);
  });

  it("keeps the menu inside the window near its bottom right corner", () => {
    expect(menuPosition(1270, 830, 1280, 840)).toEqual({ x: 1050, y: 600 });
    expect(menuPosition(10, 20, 1280, 840)).toEqual({ x: 10, y: 20 });
  });

  const keys = (entries: MenuEntry[]) =>
    entries.map((e) =>
      e.type === "action" ? e.key : e.type === "tileEvent" ? `${e.name}${e.target ? "*" : ""}` : e.type,
    );
  const byId = (id: string) => placed.find((p) => p.id === id)!;

  it.each([
    [
      "on a tile with three events",
      { target: byId("2"), onTile: [byId("1"), byId("2"), byId("3")], selectionCount: 1, clipboardCount: 0 },
      [
        "header",
        "EV001",
        "Chest*",
        "EV003",
        "contextMenuEditEvent",
        "contextMenuCopyEvent",
        "contextMenuCutEvent",
        "contextMenuSaveAsTemplate",
        "contextMenuAddStackedEvent",
        "separator",
        "contextMenuDeleteEvent",
      ],
    ],
    [
      "on an instance, with one event in the clipboard",
      { target: byId("5"), onTile: [byId("5")], selectionCount: 1, clipboardCount: 1 },
      [
        "contextMenuGoToTemplate",
        "contextMenuEditEvent",
        "contextMenuCopyEvent",
        "contextMenuCutEvent",
        "contextMenuAddStackedEvent",
        "separator",
        "contextMenuDeleteEvent",
        "separator",
        "contextMenuPasteEvent",
      ],
    ],
    [
      "on one of several selected events",
      { target: byId("4"), onTile: [byId("4")], selectionCount: 3, clipboardCount: 2 },
      [
        "contextMenuCopyEvents",
        "contextMenuCutEvents",
        "separator",
        "contextMenuDeleteEvents",
        "separator",
        "contextMenuPasteEvents",
      ],
    ],
    [
      "on an empty tile",
      { target: null, onTile: [], selectionCount: 0, clipboardCount: 0 },
      ["contextMenuNewEvent", "contextMenuNewFromTemplate"],
    ],
    [
      "on an empty tile with a clipboard",
      { target: null, onTile: [], selectionCount: 0, clipboardCount: 2 },
      ["contextMenuPasteEvents", "separator", "contextMenuNewEvent", "contextMenuNewFromTemplate"],
    ],
  ])("offers its entries %s", (_name, situation, expected) => {
    expect(keys(menuEntries(situation))).toEqual(expected);
  });

  it("labels instances by their source and wide events by their size, and badges stacked corners", () => {
    expect(["1", "4", "5"].map((id) => eventLabel(byId(id)))).toEqual(["EV1", "EV4 (3x2)", "Ref3,12"]);
    expect(stackedCells(placed)).toEqual([{ x: 2, y: 2, count: 3 }]);
  });
});
