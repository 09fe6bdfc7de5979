// The event layer's rules, apart from drawing: which events lie on the map and where, what a
// press picks and selects, how a drag moves a group, what a release does, and what the context
// menu offers.

import { clampGroupDelta, eventCoversTile, eventsInRect, footprintOf } from "../../mapEvents/geometry";
import type { MoveMode } from "../../mapEvents/eventMoves";
import { getTemplateRef, type TemplateRef } from "../../templates/templateMarkers";
import type { Cell } from "../view/viewModel";

/** An event as the canvas shows it: on the map, its footprint cut to the map's edges. */
export interface PlacedEvent {
  id: string;
  event: Record<string, unknown>;
  x: number;
  y: number;
  width: number;
  height: number;
  template: TemplateRef | undefined;
}

/** The events whose top left tile lies on the map, in the map's order; others are neither drawn nor hit. */
export function placeEvents(
  events: Readonly<Record<string, unknown>> | null | undefined,
  mapW: number,
  mapH: number,
): PlacedEvent[] {
  const placed: PlacedEvent[] = [];
  if (!events || typeof events !== "object") return placed;
  for (const [id, value] of Object.entries(events)) {
    if (!value || typeof value !== "object" || Array.isArray(value)) continue;
    const event = value as Record<string, unknown>;
    const box = footprintOf(event as { x: unknown; y: unknown });
    if (typeof event.x !== "number" || typeof event.y !== "number") continue;
    if (box.x < 0 || box.y < 0 || box.x >= mapW || box.y >= mapH) continue;
    placed.push({
      id,
      event,
      x: box.x,
      y: box.y,
      width: Math.min(box.width, mapW - box.x),
      height: Math.min(box.height, mapH - box.y),
      template: getTemplateRef(event),
    });
  }
  return placed;
}

/** The ids of the events covering a cell, in the map's order. */
export function hitTest(placed: readonly PlacedEvent[], cell: Cell): string[] {
  return placed.filter((p) => eventCoversTile(p, cell.x, cell.y)).map((p) => p.id);
}

/** With several events on the cell and exactly one of them selected, a plain click picks the next one. */
export function pickHit(hits: readonly string[], selection: readonly string[], shift: boolean): string | null {
  if (hits.length === 0) return null;
  if (hits.length > 1 && selection.length === 1 && !shift) {
    const at = hits.indexOf(selection[0]);
    if (at >= 0) return hits[(at + 1) % hits.length];
  }
  return hits[0];
}

export interface PressResult {
  selection: string[];
  /** Whether a release without moving reduces the selection to the picked event. */
  reduceOnRelease: boolean;
  /** Whether the picked event starts a drag (it is selected after the press). */
  drags: boolean;
}

/** What a press on an event does to the selection. `toggle`: Shift or Cmd/Ctrl held. */
export function pressEvent(picked: string, selection: readonly string[], toggle: boolean): PressResult {
  if (toggle) {
    const next = selection.includes(picked) ? selection.filter((id) => id !== picked) : [...selection, picked];
    return { selection: next, reduceOnRelease: false, drags: next.includes(picked) };
  }
  if (selection.includes(picked) && selection.length > 1)
    return { selection: [...selection], reduceOnRelease: true, drags: true };
  return { selection: [picked], reduceOnRelease: false, drags: true };
}

export interface DragItem {
  id: string;
  origX: number;
  origY: number;
  currentX: number;
  currentY: number;
  width: number;
  height: number;
}

export interface Drag {
  leader: string;
  start: Cell;
  items: DragItem[];
  /** Once the group has left its place, until the release. */
  moved: boolean;
  reduceOnRelease: boolean;
}

export function startDrag(
  leader: string,
  start: Cell,
  selection: readonly string[],
  placed: readonly PlacedEvent[],
  reduceOnRelease: boolean,
): Drag {
  const items = selection
    .map((id) => placed.find((p) => p.id === id))
    .filter((p): p is PlacedEvent => !!p)
    .map((p) => ({ id: p.id, origX: p.x, origY: p.y, currentX: p.x, currentY: p.y, width: p.width, height: p.height }));
  return { leader, start, items, moved: false, reduceOnRelease };
}

/** The group follows the mouse, every footprint kept on the map. */
export function dragTo(drag: Drag, cell: Cell, mapW: number, mapH: number): Drag {
  const origins = drag.items.map((i) => ({ x: i.origX, y: i.origY, width: i.width, height: i.height }));
  const { deltaX, deltaY } = clampGroupDelta(origins, cell.x - drag.start.x, cell.y - drag.start.y, mapW, mapH);
  return {
    ...drag,
    items: drag.items.map((i) => ({ ...i, currentX: i.origX + deltaX, currentY: i.origY + deltaY })),
    moved: drag.moved || deltaX !== 0 || deltaY !== 0,
  };
}

function dragOffset(drag: Drag): Cell {
  const first = drag.items[0];
  return first ? { x: first.currentX - first.origX, y: first.currentY - first.origY } : { x: 0, y: 0 };
}

export type DropResult =
  | { type: "move"; moves: { id: string; x: number; y: number }[]; targetId: string | null; mode: MoveMode }
  | { type: "select"; ids: string[]; leader: string }
  | { type: "none" };

/** The event a single dragged event lands on: the first other event covering its new cell. */
export function dropTarget(drag: Drag, placed: readonly PlacedEvent[]): string | null {
  if (drag.items.length !== 1) return null;
  const item = drag.items[0];
  return placed.find((p) => p.id !== item.id && eventCoversTile(p, item.currentX, item.currentY))?.id ?? null;
}

export function dropDrag(drag: Drag, placed: readonly PlacedEvent[], shift: boolean): DropResult {
  const offset = dragOffset(drag);
  if (drag.moved && (offset.x !== 0 || offset.y !== 0)) {
    return {
      type: "move",
      moves: drag.items.map((i) => ({ id: i.id, x: i.currentX, y: i.currentY })),
      targetId: dropTarget(drag, placed),
      mode: shift ? "stack" : "swap",
    };
  }
  if (!drag.moved && drag.reduceOnRelease) return { type: "select", ids: [drag.leader], leader: drag.leader };
  return { type: "none" };
}

export interface Marquee {
  start: Cell;
  current: Cell;
  additive: boolean;
}

/** The events a marquee selects, after the current selection when it adds. */
export function marqueeSelection(
  marquee: Marquee,
  placed: readonly PlacedEvent[],
  selection: readonly string[],
): string[] {
  const onMap = Object.fromEntries(placed.map((p) => [p.id, p]));
  const inside = eventsInRect(onMap, marquee.start.x, marquee.start.y, marquee.current.x, marquee.current.y);
  if (!marquee.additive) return inside;
  return [...selection, ...inside.filter((id) => !selection.includes(id))];
}

/** The context menu's corner: at the mouse, kept inside the window. */
export function menuPosition(
  mouseX: number,
  mouseY: number,
  windowW: number,
  windowH: number,
): { x: number; y: number } {
  return { x: Math.min(mouseX, windowW - 230), y: Math.min(mouseY, windowH - 240) };
}

export type MenuAction =
  | "goToTemplate"
  | "edit"
  | "copy"
  | "cut"
  | "saveAsTemplate"
  | "addStacked"
  | "delete"
  | "paste"
  | "newEvent"
  | "newFromTemplate";

export type MenuEntry =
  | { type: "header"; count: number }
  | { type: "tileEvent"; id: string; name: string; target: boolean }
  | { type: "separator" }
  | { type: "action"; action: MenuAction; key: string; values?: Record<string, unknown> };

export interface MenuSituation {
  target: PlacedEvent | null;
  /** The ids on the tile, in the map's order. */
  onTile: readonly PlacedEvent[];
  selectionCount: number;
  clipboardCount: number;
}

function eventMenuName(p: PlacedEvent): string {
  const name = p.event.name;
  return typeof name === "string" && name !== "" ? name : `EV${p.id.padStart(3, "0")}`;
}

/** The entries of the context menu, in order (texts as catalogue keys of `mapCanvas`). */
export function menuEntries(s: MenuSituation): MenuEntry[] {
  const entries: MenuEntry[] = [];
  const action = (a: MenuAction, key: string, values?: Record<string, unknown>): MenuEntry => ({
    type: "action",
    action: a,
    key,
    values,
  });
  const paste = (): MenuEntry =>
    s.clipboardCount === 1
      ? action("paste", "contextMenuPasteEvent")
      : action("paste", "contextMenuPasteEvents", { count: s.clipboardCount });
  if (!s.target) {
    if (s.clipboardCount > 0) entries.push(paste(), { type: "separator" });
    entries.push(action("newEvent", "contextMenuNewEvent"), action("newFromTemplate", "contextMenuNewFromTemplate"));
    return entries;
  }
  const target = s.target;
  if (s.onTile.length > 1) {
    entries.push({ type: "header", count: s.onTile.length });
    for (const p of s.onTile)
      entries.push({ type: "tileEvent", id: p.id, name: eventMenuName(p), target: p.id === target.id });
  }
  if (s.selectionCount > 1) {
    const count = { count: s.selectionCount };
    entries.push(
      action("copy", "contextMenuCopyEvents", count),
      action("cut", "contextMenuCutEvents", count),
      { type: "separator" },
      action("delete", "contextMenuDeleteEvents", count),
    );
  } else {
    if (target.template) entries.push(action("goToTemplate", "contextMenuGoToTemplate", { ...target.template }));
    entries.push(
      action("edit", "contextMenuEditEvent"),
      action("copy", "contextMenuCopyEvent"),
      action("cut", "contextMenuCutEvent"),
    );
    if (!target.template) entries.push(action("saveAsTemplate", "contextMenuSaveAsTemplate"));
    entries.push(
      action("addStacked", "contextMenuAddStackedEvent"),
      { type: "separator" },
      action("delete", "contextMenuDeleteEvent"),
    );
  }
  if (s.clipboardCount > 0) entries.push({ type: "separator" }, paste());
  return entries;
}

/** The label of an event's marker: Ref and its source for an instance, else EV and its id; with its size when wide. */
export function eventLabel(p: PlacedEvent): string {
  const base = p.template ? `Ref${p.template.mapId},${p.template.eventId}` : `EV${p.id}`;
  return p.width > 1 || p.height > 1 ? `${base} (${p.width}x${p.height})` : base;
}

/** Cells where more than one event has its top left corner, with their counts. */
export function stackedCells(placed: readonly PlacedEvent[]): { x: number; y: number; count: number }[] {
  const counts = new Map<string, { x: number; y: number; count: number }>();
  for (const p of placed) {
    const key = `${p.x},${p.y}`;
    const entry = counts.get(key) ?? { x: p.x, y: p.y, count: 0 };
    entry.count++;
    counts.set(key, entry);
  }
  return [...counts.values()].filter((c) => c.count > 1);
}

/** What the status bar says during a moved drag, as a catalogue key and its values. */
export function dragStatus(
  drag: Drag | null,
  placed: readonly PlacedEvent[],
  shift: boolean,
): { key: string; values: Record<string, unknown> } | null {
  if (!drag?.moved || drag.items.length === 0) return null;
  const first = drag.items[0];
  if (drag.items.length > 1)
    return { key: "movingEvents", values: { count: drag.items.length, x: first.currentX, y: first.currentY } };
  const target = dropTarget(drag, placed);
  if (target !== null) return { key: shift ? "stackEvent" : "swapEvent", values: { id: first.id, targetId: target } };
  return { key: "movingEvent", values: { id: first.id, x: first.currentX, y: first.currentY } };
}
