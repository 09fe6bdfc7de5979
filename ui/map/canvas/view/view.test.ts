import { describe, expect, it } from "vitest";
import { decodeTable } from "../../model/table";
import { canvasKeyAction, isTypingTarget, type KeyLike } from "./canvasKeys";
import { cellAt, clockStep, editableLayerCount, canvasMapSize, tileIdHex, zoomIn, zoomOut } from "./viewModel";

describe("zoom steps", () => {
  it.each([
    [0.25, 0.5, 0.25],
    [1, 1.25, 0.75],
    [1.1, 1.25, 1],
    [2, 2, 1.5],
    [0.26, 0.5, 0.25],
    [3, 2, 2],
  ])("from %s: in %s, out %s", (zoom, inTo, outTo) => {
    expect(zoomIn(zoom)).toBe(inTo);
    expect(zoomOut(zoom)).toBe(outTo);
  });
});

describe("map size and cells", () => {
  it.each([
    [
      { width: 30, height: 25 },
      { width: 10, height: 8 },
      { width: 30, height: 25 },
    ],
    [
      { width: 0, height: 0 },
      { width: 10, height: 8 },
      { width: 10, height: 8 },
    ],
    [null, { width: 10, height: 8 }, { width: 10, height: 8 }],
    [null, {}, { width: 20, height: 15 }],
    [undefined, null, { width: 20, height: 15 }],
  ])("table %j and map %j measure %j", (table, map, size) => {
    expect(canvasMapSize(table, map)).toEqual(size);
  });

  it("finds the cell under a point, clamped into the map", () => {
    expect(cellAt(47, 16, 1, 20, 15)).toEqual({ x: 1, y: 0 });
    expect(cellAt(47, 16, 0.5, 20, 15)).toEqual({ x: 2, y: 1 });
    expect(cellAt(-5, 10_000, 1, 20, 15)).toEqual({ x: 0, y: 14 });
  });

  it("offers only the tile layers the Table has", () => {
    const table = (z: number | undefined) => decodeTable({ x: 2, y: 2, z, data: [] });
    expect([1, 2, 3, 4, undefined].map((z) => editableLayerCount(table(z)))).toEqual([1, 2, 3, 3, 3]);
    expect(editableLayerCount(decodeTable({ x: -1, y: 2 }))).toBe(0);
    expect(
      editableLayerCount({
        width: 4,
        height: 4,
        layersCount: 3,
        layers: [new Uint16Array(16), new Uint16Array(3)],
        storedZ: 3,
      }),
    ).toBe(1);
    expect(editableLayerCount(null)).toBe(0);
  });

  it("steps the clock by 50 ms only while a shown event's first page steps with a sprite", () => {
    const event = (step: boolean, name: string) => ({
      pages: [{ step_anime: step, graphic: { character_name: name } }],
    });
    expect(clockStep(true, { 1: event(false, "Hero"), 2: event(true, "Hero") })).toBe(50);
    expect(clockStep(false, { 2: event(true, "Hero") })).toBe(500);
    expect(clockStep(true, { 2: event(true, "") })).toBe(500);
    expect(clockStep(true, { 2: { pages: null }, 3: null })).toBe(500);
  });

  it("writes tile ids as four upper-case hex digits", () => {
    expect([0, 2048, 0xabc].map(tileIdHex)).toEqual(["0x0000", "0x0800", "0x0ABC"]);
  });
});

describe("canvas keys", () => {
  const ctrl = (key: string, extra: Partial<KeyLike> = {}): KeyLike => ({ key, ctrlKey: true, ...extra });
  const meta = (key: string, extra: Partial<KeyLike> = {}): KeyLike => ({ key, metaKey: true, ...extra });
  it.each<[string, KeyLike, "tiles" | "events", string | null]>([
    ["Ctrl+Z undoes", ctrl("z"), "tiles", "undo"],
    ["Cmd+Z undoes in events mode", meta("z"), "events", "undo"],
    ["Ctrl+Shift+Z redoes", ctrl("Z", { shiftKey: true }), "tiles", "redo"],
    ["Ctrl+Y redoes", ctrl("y"), "events", "redo"],
    ["Q picks the pencil", { key: "q" }, "tiles", "tool:pencil"],
    ["R picks the eraser", { key: "R" }, "tiles", "tool:eraser"],
    ["Q in events mode does nothing", { key: "q" }, "events", null],
    ["G toggles the grid", { key: "g" }, "tiles", "toggleGrid"],
    ["G in events mode does nothing", { key: "g" }, "events", null],
    ["M toggles the routes", { key: "m" }, "tiles", "toggleRoutes"],
    ["P toggles passability", { key: "p" }, "tiles", "togglePassability"],
    ["Ctrl+G is not the grid", ctrl("g"), "tiles", null],
    ["backslash toggles the sidebars", { key: "\\" }, "tiles", "toggleSidebar"],
    ["the ISO key toggles the sidebars", { key: "<", code: "IntlBackslash" }, "events", "toggleSidebar"],
    ["the back-quote key toggles the sidebars", { key: "^", code: "Backquote" }, "tiles", "toggleSidebar"],
    ["§ toggles the sidebars", { key: "§" }, "tiles", "toggleSidebar"],
    ["Alt+backslash does not", { key: "\\", altKey: true }, "tiles", null],
    ["Ctrl+C copies events", ctrl("c"), "events", "copy"],
    ["Ctrl+C in tiles mode does nothing", ctrl("c"), "tiles", null],
    ["Cmd+X cuts", meta("x"), "events", "cut"],
    ["Ctrl+V pastes", ctrl("v"), "events", "paste"],
    ["Ctrl+A selects all", ctrl("a"), "events", "selectAll"],
    ["Delete deletes", { key: "Delete" }, "events", "delete"],
    ["Backspace deletes", { key: "Backspace" }, "events", "delete"],
    ["Escape in events mode", { key: "Escape" }, "events", "escape"],
    ["Delete in tiles mode does nothing", { key: "Delete" }, "tiles", null],
  ])("%s", (_name, event, mode, expected) => {
    const action = canvasKeyAction(event, mode, true);
    expect(action ? (action.type === "tool" ? `tool:${action.tool}` : action.type) : null).toBe(expected);
  });

  it("leaves the sidebar key alone without a sidebar to toggle", () => {
    expect(canvasKeyAction({ key: "\\" }, "tiles", false)).toBeNull();
  });

  it("tells text fields from other targets", () => {
    const editable = document.createElement("div");
    editable.setAttribute("contenteditable", "true");
    const inner = document.createElement("span");
    editable.appendChild(inner);
    document.body.appendChild(editable);
    const targets = [
      document.createElement("input"),
      document.createElement("textarea"),
      inner,
      document.createElement("button"),
      null,
    ];
    expect(targets.map(isTypingTarget)).toEqual([true, true, true, false, false]);
    editable.remove();
  });
});
