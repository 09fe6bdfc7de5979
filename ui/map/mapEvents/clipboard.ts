// The page's one event clipboard, shared by every map, and pasting from it.
import type { Document } from "yaml";
import type { EngineType } from "../../foundation/model";
import { EventsIndex, ensureEventsNode, nextFreeEventId, putEventInDocument } from "./eventDocument";
import type { GhostMap, MapEvent, MapEvents, MapWithEvents } from "./eventTypes";
import { defaultEventName, intOr, mapSizeOf, plainCopy } from "./eventTypes";
import { clampFootprintCell, footprintBounds, footprintOf } from "./geometry";
import { isRecord } from "../../foundation/model/plainRecord";

export interface EventClipboard {
  sourceMapFile: string;
  sourceMapId: number;
  /** Codes and classes differ between the engines: events paste only into the same engine. */
  engineType: EngineType;
  events: MapEvent[];
  minX: number;
  minY: number;
  /** The footprints' right and bottom edges (x + width − 1, y + height − 1). */
  maxX: number;
  maxY: number;
}

export type EventClipboardListener = (clipboard: EventClipboard) => void;

let current: EventClipboard | undefined;
const listeners = new Set<EventClipboardListener>();

/** Copies events (deep copies) with their bounds; an empty list leaves the clipboard as it is. */
export function copyEventsToClipboard(
  events: readonly MapEvent[],
  sourceMapFile: string,
  sourceMapId: number,
  engineType: EngineType,
): void {
  if (events.length === 0) return;
  const bounds = footprintBounds(events);
  const clipboard: EventClipboard = {
    sourceMapFile,
    sourceMapId,
    engineType,
    events: events.map((event) => plainCopy(event)),
    ...bounds,
  };
  current = clipboard;
  for (const listener of [...listeners]) {
    try {
      listener(clipboard);
    } catch (error) {
      console.error("Error notifying event clipboard listener:", error);
    }
  }
}

export function getEventClipboard(): EventClipboard | undefined {
  return current;
}

export function subscribeEventClipboard(listener: EventClipboardListener): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** Empties the clipboard (for tests: the clipboard otherwise lives as long as the page). */
export function resetEventClipboard(): void {
  current = undefined;
}

export interface PasteOptions {
  engine: EngineType;
  ghostMap?: GhostMap | null;
}

export type PasteResult =
  | { ok: true; events: MapEvent[] }
  /** The events were copied in a project of another engine; `maps.pasteOtherEngine` says so. */
  | { ok: false; reason: "otherEngine"; sourceEngine: EngineType };

const DEFAULT_NAME = /^ev\d+$/i;

/**
 * Pastes the clipboard at a cell (else one tile right and down of the copied place within the
 * source map, else at the same place), kept on the map, under new ids above every id of the map.
 * Pasted events are new nodes: they take the class tags of the engine table, nothing more.
 */
export function pasteEventsIntoMap(
  map: MapWithEvents,
  doc: Document | null | undefined,
  clipboard: EventClipboard | null | undefined,
  target: { x: number; y: number } | null | undefined,
  sameMap: boolean,
  options: PasteOptions,
): PasteResult {
  if (!clipboard || clipboard.events.length === 0) return { ok: true, events: [] };
  if (clipboard.engineType !== options.engine)
    return { ok: false, reason: "otherEngine", sourceEngine: clipboard.engineType };
  const size = mapSizeOf(map);
  const spanX = clipboard.maxX - clipboard.minX;
  const spanY = clipboard.maxY - clipboard.minY;
  let originX = target ? target.x : sameMap ? clipboard.minX + 1 : clipboard.minX;
  let originY = target ? target.y : sameMap ? clipboard.minY + 1 : clipboard.minY;
  if (originX + spanX >= size.width) originX = Math.max(0, size.width - 1 - spanX);
  if (originY + spanY >= size.height) originY = Math.max(0, size.height - 1 - spanY);
  originX = Math.max(0, originX);
  originY = Math.max(0, originY);

  if (!isRecord(map.events)) map.events = {};
  const events = map.events as MapEvents;
  let nextId = nextFreeEventId(doc, events, options.ghostMap);
  const index = doc ? new EventsIndex(ensureEventsNode(doc, options)) : undefined;
  const pasted: MapEvent[] = [];
  for (const source of clipboard.events) {
    const id = nextId++;
    const event = plainCopy(source);
    const box = footprintOf(event);
    const cell = clampFootprintCell(
      originX + intOr(event.x, 0) - clipboard.minX,
      originY + intOr(event.y, 0) - clipboard.minY,
      box.width,
      box.height,
      size,
    );
    event.id = id;
    event.x = cell.x;
    event.y = cell.y;
    if (typeof event.name !== "string" || event.name === "" || DEFAULT_NAME.test(event.name))
      event.name = defaultEventName(id);
    if (doc && index) putEventInDocument(doc, event, { engine: options.engine, index });
    events[String(id)] = event;
    pasted.push(event);
  }
  return { ok: true, events: pasted };
}
