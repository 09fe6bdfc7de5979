import { i18n } from "../../foundation/page/i18n";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { modalStack } from "../../foundation/controls";
import { decodeTable, type MapTableData } from "../model/table";
import type { TileBlock } from "../palette/paletteModel";
import { MapCanvas } from "./MapCanvas";
import type { MapCanvasProps } from "./mapCanvasProps";

const GRASS = 1536;
const block: TileBlock = { tab: "A", col: 0, row: 16, cols: 1, rows: 1, tileId: GRASS, tiles: [[GRASS]] };

function table(z: number): MapTableData {
  return decodeTable({ x: 6, y: 4, z, data: [] });
}

function mount(props: Partial<MapCanvasProps> = {}) {
  const reports: [string, unknown][] = [];
  const all: MapCanvasProps = {
    projectPath: "",
    engineType: "vxace",
    mapData: { width: 6, height: 4, events: {} },
    tableData: table(3),
    selectedBlock: block,
    currentTileset: null,
    tilesetFlags: null,
    onUpdateLayers: (_layers, change) => reports.push(["update", change]),
    onCommitLayers: (_layers, change) => reports.push(["commit", change]),
    onUndo: () => reports.push(["undo", null]),
    onRedo: () => reports.push(["redo", null]),
    ...props,
  };
  render(<MapCanvas {...all} />);
  return { reports, overlay: screen.getByTestId("canvas-overlay") };
}

/** A mouse point over the cell (jsdom lays the map out at the page's corner). */
const at = (x: number, y: number) => ({ clientX: x * 32 + 16, clientY: y * 32 + 16 });

function key(init: KeyboardEventInit): KeyboardEvent {
  const event = new KeyboardEvent("keydown", { bubbles: true, cancelable: true, ...init });
  act(() => {
    window.dispatchEvent(event);
  });
  return event;
}

beforeEach(() => {
  vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockReturnValue(null);
});

afterEach(() => {
  cleanup();
  modalStack.length = 0;
  vi.restoreAllMocks();
});

describe("map canvas in tiles mode", () => {
  it("keeps the layer menu open when its button is clicked after the pointer opened it", () => {
    mount();
    const button = screen.getByRole("button", { name: /Layer/ });
    fireEvent.mouseEnter(screen.getByTestId("layer-menu"));
    fireEvent.click(button);
    expect(screen.getByRole("menu")).toBeInTheDocument();
    fireEvent.click(button);
    expect(button).toHaveAttribute("aria-expanded", "true");
  });

  it("offers only the layers a Table of z 2 has, and paints on the one chosen", () => {
    const tableData = table(2);
    const { reports, overlay } = mount({ tableData });
    fireEvent.click(screen.getByRole("button", { name: /Layer/ }));
    const rows = screen.getAllByRole("menuitemradio").map((row) => row.textContent);
    expect(rows).toEqual(["0Layer 0 (Ground)", "1Layer 1 (Decorations)", "EVEvent Layer"]);
    fireEvent.click(screen.getByText("Layer 1 (Decorations)"));
    fireEvent.mouseDown(overlay, { button: 0, ...at(2, 1) });
    fireEvent.mouseUp(window, { button: 0 });
    expect(reports).toEqual([
      ["commit", { layer: 1, rect: { x0: 1, y0: 0, x1: 3, y1: 2 } }],
      ["commit", null],
    ]);
    expect(tableData.layers[1][1 * 6 + 2]).toBe(GRASS);
    expect(tableData.layers[0][1 * 6 + 2]).toBe(0);
  });

  it("paints nothing on a map without layers", () => {
    const { reports, overlay } = mount({ tableData: decodeTable({ x: -2, y: 4 }) });
    fireEvent.mouseDown(overlay, { button: 0, ...at(0, 0) });
    fireEvent.mouseUp(window, { button: 0 });
    expect(reports).toEqual([]);
    fireEvent.click(screen.getByRole("button", { name: /Layer/ }));
    expect(screen.getAllByRole("menuitemradio").map((row) => row.textContent)).toEqual(["EVEvent Layer"]);
  });

  it("ends a stroke when the button is released outside the canvas", () => {
    const tableData = table(3);
    const { reports, overlay } = mount({ tableData });
    fireEvent.mouseDown(overlay, { button: 0, ...at(0, 0) });
    fireEvent.mouseMove(overlay, { buttons: 1, ...at(1, 0) });
    fireEvent.mouseLeave(overlay);
    fireEvent.mouseUp(document.body, { button: 0 });
    expect(reports.map(([kind]) => kind)).toEqual(["commit", "update", "commit"]);
    expect(reports[2][1]).toEqual({ layer: 0, rect: { x0: 0, y0: 0, x1: 2, y1: 1 } });
    // A move after the release paints nothing.
    fireEvent.mouseMove(overlay, { buttons: 1, ...at(3, 0) });
    expect(reports).toHaveLength(3);
    expect([...tableData.layers[0].slice(0, 4)]).toEqual([GRASS, GRASS, 0, 0]);
  });

  it("ends a stroke released outside the window at the next move without the button, or when the window loses the focus", () => {
    const { reports, overlay } = mount();
    fireEvent.mouseDown(overlay, { button: 0, ...at(0, 0) });
    fireEvent.mouseMove(window, { buttons: 0, ...at(2, 2) });
    fireEvent.mouseMove(overlay, { buttons: 1, ...at(3, 3) });
    fireEvent.mouseDown(overlay, { button: 0, ...at(5, 0) });
    fireEvent.blur(window);
    fireEvent.mouseMove(overlay, { buttons: 1, ...at(4, 1) });
    expect(reports.map(([kind]) => kind)).toEqual(["commit", "commit", "commit", "commit"]);
  });

  it("erases with the right button and shows no browser menu", () => {
    const tableData = table(3);
    tableData.layers[0].fill(GRASS);
    const { overlay } = mount({ tableData });
    expect(fireEvent.contextMenu(overlay)).toBe(false);
    fireEvent.mouseDown(overlay, { button: 2, ...at(5, 3) });
    fireEvent.mouseUp(window, { button: 2 });
    expect(tableData.layers[0][23]).toBe(0);
  });

  it("takes its keys only while no dialog is open and no text field has the focus", () => {
    const { reports } = mount();
    const rectangle = screen.getByRole("button", { name: "Rectangle" });
    modalStack.push(() => {});
    key({ key: "w" });
    key({ key: "z", ctrlKey: true });
    modalStack.length = 0;
    const input = document.createElement("input");
    document.body.appendChild(input);
    input.focus();
    key({ key: "w" });
    input.remove();
    expect(rectangle).toHaveAttribute("aria-pressed", "false");
    expect(reports).toEqual([]);
    key({ key: "w" });
    expect(rectangle).toHaveAttribute("aria-pressed", "true");
    expect(key({ key: "z", ctrlKey: true }).defaultPrevented).toBe(true);
    key({ key: "Z", metaKey: true, shiftKey: true });
    expect(reports).toEqual([
      ["undo", null],
      ["redo", null],
    ]);
  });

  it("keeps its own undo when no owner does, and never paints on the layers it was handed", () => {
    const tableData = table(3);
    const { overlay } = mount({ tableData, onCommitLayers: undefined, onUpdateLayers: undefined });
    fireEvent.mouseDown(overlay, { button: 0, ...at(4, 2) });
    fireEvent.mouseUp(window, { button: 0 });
    const status = screen.getByTestId("canvas-status");
    expect(status).toHaveTextContent(`Tile ID: 0x0600 (${GRASS})`);
    expect(tableData.layers[0][2 * 6 + 4]).toBe(0);
    key({ key: "z", ctrlKey: true });
    key({ key: "z", ctrlKey: true });
    expect(status).toHaveTextContent("Tile ID: 0x0000 (0)");
    expect(screen.getByRole("button", { name: /^Undo/ })).toBeDisabled();
    key({ key: "y", ctrlKey: true });
    expect(status).toHaveTextContent(`Tile ID: 0x0600 (${GRASS})`);
  });

  it("zooms with Ctrl+wheel instead of letting the page zoom, and holds the middle button back", () => {
    mount();
    const area = screen.getByTestId("canvas-scroll");
    const wheel = (init: WheelEventInit) => {
      const event = new WheelEvent("wheel", { bubbles: true, cancelable: true, ...init });
      act(() => {
        area.dispatchEvent(event);
      });
      return event.defaultPrevented;
    };
    expect(wheel({ deltaY: -100, ctrlKey: true })).toBe(true);
    expect(wheel({ deltaY: -100, metaKey: true })).toBe(true);
    expect(screen.getByTestId("zoom-percent")).toHaveTextContent("150%");
    expect(wheel({ deltaY: 100 })).toBe(false);
    expect(screen.getByTestId("zoom-percent")).toHaveTextContent("150%");
    fireEvent.click(screen.getByTestId("zoom-percent"));
    expect(screen.getByTestId("zoom-percent")).toHaveTextContent("100%");
    expect(fireEvent.mouseDown(area, { button: 1 })).toBe(false);
    expect(fireEvent(area, new MouseEvent("auxclick", { button: 1, bubbles: true, cancelable: true }))).toBe(false);
  });

  it("uses the map's own size without a table, else 20 x 15", () => {
    mount({ tableData: null, mapData: { width: 9, height: 7 } });
    expect(screen.getByTestId("canvas-status")).toHaveTextContent("Map: 9×7");
    cleanup();
    mount({ tableData: null, mapData: null });
    expect(screen.getByTestId("canvas-status")).toHaveTextContent("Map: 20×15");
  });
});

describe("map canvas event layer", () => {
  const mapData = {
    width: 6,
    height: 4,
    events: {
      1: { id: 1, x: 1, y: 1, pages: [] },
      2: { id: 2, name: "Ref3,12", x: 3, y: 1, pages: [] },
      9: { id: 9, x: 9, y: 9, pages: [] }, // off the map after a shrink
    },
  };

  it("opens an event, its template's source, or a new event on a double click", () => {
    const calls: unknown[][] = [];
    const { overlay } = mount({
      mapData,
      activeMode: "tiles",
      onEditEvent: (id) => calls.push(["edit", id]),
      onCreateEvent: (cell) => calls.push(["create", cell]),
      onNavigateToTemplate: (mapId, eventId) => calls.push(["navigate", mapId, eventId]),
    });
    fireEvent.doubleClick(overlay, at(4, 2));
    fireEvent.doubleClick(overlay, at(1, 1));
    expect(calls).toEqual([["edit", "1"]]);
    cleanup();
    calls.length = 0;
    const events = mount({
      mapData,
      activeMode: "events",
      onEditEvent: (id) => calls.push(["edit", id]),
      onCreateEvent: (cell) => calls.push(["create", cell]),
      onNavigateToTemplate: (mapId, eventId) => calls.push(["navigate", mapId, eventId]),
    });
    fireEvent.doubleClick(events.overlay, at(4, 2));
    fireEvent.doubleClick(events.overlay, at(3, 1));
    expect(calls).toEqual([
      ["create", { x: 4, y: 2 }],
      ["navigate", 3, 12],
    ]);
  });

  it("tags an event dragged onto another to stack them in the page's language", async () => {
    const texts: string[] = [];
    // A 2D context that draws nothing and keeps the texts written.
    const context = new Proxy({} as Record<string | symbol, unknown>, {
      get: (target, name) => {
        if (name === "fillText") return (text: string) => texts.push(text);
        if (name === "measureText") return (text: string) => ({ width: text.length * 6 });
        return name in target ? target[name] : () => {};
      },
      set: (target, name, value) => {
        target[name] = value;
        return true;
      },
    });
    vi.mocked(HTMLCanvasElement.prototype.getContext).mockReturnValue(context as never);
    vi.spyOn(HTMLElement.prototype, "clientWidth", "get").mockReturnValue(640);
    vi.spyOn(HTMLElement.prototype, "clientHeight", "get").mockReturnValue(480);
    await act(() => i18n.changeLanguage("it"));
    try {
      const { overlay } = mount({ mapData, activeMode: "events", selectedEventIds: ["1"] });
      fireEvent.mouseDown(overlay, { button: 0, ...at(1, 1) });
      fireEvent.mouseMove(window, at(3, 1));
      key({ key: "Shift", shiftKey: true });
      await act(() => new Promise((resolve) => requestAnimationFrame(() => resolve(undefined))));
      expect(texts).toContain("⧉ EV1 + EV2 (Impila)");
    } finally {
      await act(() => i18n.changeLanguage("en"));
    }
  });

  it("does not open an event on the double click that ends a drag", () => {
    const calls: unknown[][] = [];
    const { overlay } = mount({
      mapData,
      activeMode: "events",
      selectedEventIds: ["1"],
      onEditEvent: (id) => calls.push(["edit", id]),
      onMoveEvents: (moves) => calls.push(["move", moves]),
    });
    fireEvent.mouseDown(overlay, { button: 0, ...at(1, 1) });
    fireEvent.mouseMove(window, at(2, 2));
    fireEvent.mouseUp(window, { button: 0 });
    fireEvent.doubleClick(overlay, at(2, 2));
    expect(calls).toEqual([["move", [{ id: "1", x: 2, y: 2 }]]]);
  });

  it.each([
    ["Delete removes the selection", { selectedEventIds: ["1", "2"] }, "Delete", [["deleteMany", ["1", "2"]]], true],
    ["Delete with nothing selected does nothing", { selectedEventIds: [] }, "Delete", [], false],
    [
      "Backspace removes one event through the single callback",
      { selectedEventId: "2", onDeleteEvents: undefined },
      "Backspace",
      [["deleteOne", "2"]],
      true,
    ],
    ["Escape selects nothing", { selectedEventIds: ["1"] }, "Escape", [["select", [], null]], true],
  ])("%s", (_name, extra, keyName, expected, prevented) => {
    const calls: unknown[][] = [];
    mount({
      mapData,
      activeMode: "events",
      onDeleteEvents: (ids) => calls.push(["deleteMany", ids]),
      onDeleteEvent: (id) => calls.push(["deleteOne", id]),
      onSelectEvents: (ids, leader) => calls.push(["select", ids, leader]),
      ...extra,
    });
    expect(key({ key: keyName }).defaultPrevented).toBe(prevented);
    expect(calls).toEqual(expected);
  });

  it("neither draws nor hits an event lying off the map", () => {
    const calls: unknown[][] = [];
    const { overlay } = mount({
      mapData: {
        ...mapData,
        events: { 9: { id: 9, x: 9, y: 9, pages: [] }, 10: { id: 10, x: 5, y: 3, width: 4, height: 4, pages: [] } },
      },
      activeMode: "events",
      onSelectEvents: (ids, leader) => calls.push(["select", ids, leader]),
    });
    key({ key: "a", ctrlKey: true });
    fireEvent.mouseDown(overlay, { button: 0, ...at(5, 3) });
    fireEvent.mouseUp(window, { button: 0 });
    expect(calls).toEqual([
      ["select", ["10"], "10"],
      ["select", ["10"], "10"],
    ]);
  });
});
