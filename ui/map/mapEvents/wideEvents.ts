// Wide events: a master with a footprint of width × height tiles, stored as the master plus one
// ghost event per other tile. Ghosts are folded into their master on loading and made again from
// it on saving.
import { runSteps, type EngineType, type Steps } from "../../foundation/model";
import { commentText, endCommand, listOf } from "./commands";
import { blankGraphic, defaultEventPage } from "./defaultPage";
import { eventIdOfKey, isEventId } from "./eventIds";
import type { GhostMap, MapEvent, MapEvents, MapSize } from "./eventTypes";
import { intOr } from "./eventTypes";
import {
  clampWideSize,
  getWideEventSize,
  ghostMarker,
  isGhostComment,
  isWideComment,
  parseGhostMarker,
  wideMarker,
  type WideSize,
} from "./wideMarkers";
import { isRecord } from "../../foundation/model/plainRecord";

export interface CollapsedEvents {
  events: MapEvents;
  ghostMap: GhostMap;
}

/**
 * Folds ghosts into their masters. Every other event is kept under its id (the key, else its own
 * `id`, else a free id when neither is a whole number or the id is taken) with `width` and
 * `height` set; entries that are not mappings are no events and are left to the document.
 */
export function collapseWideEvents(events: unknown, map?: MapSize): CollapsedEvents {
  return runSteps(collapseWideEventsSteps(events, map));
}

// A map of thousands of events is folded in steps of a few hundred.
const STEP_EVENTS = 256;

/** `collapseWideEvents` as a pass in steps. */
export function* collapseWideEventsSteps(events: unknown, map?: MapSize): Steps<CollapsedEvents> {
  const kept: Array<{ id: number | undefined; event: Record<string, unknown> }> = [];
  const ghosts: Array<{ id: number; masterId: number; offsetX: number; offsetY: number }> = [];
  const taken = new Set<number>();
  let largest = 0;
  const note = (id: number) => {
    taken.add(id);
    largest = Math.max(largest, id);
  };

  if (isRecord(events)) {
    // Every key's id is taken, entries that are no events included: the document keeps those.
    for (const key of Object.keys(events)) {
      const id = eventIdOfKey(key);
      if (id !== undefined) largest = Math.max(largest, id);
    }
    let seen = 0;
    for (const [key, value] of Object.entries(events)) {
      if (++seen % STEP_EVENTS === 0) yield;
      if (!isRecord(value)) continue;
      const keyId = eventIdOfKey(key);
      const ghost = parseGhostMarker(value);
      if (ghost) {
        const id = keyId ?? (isEventId(value.id) ? value.id : undefined);
        if (id !== undefined) {
          ghosts.push({ id, ...ghost });
          note(id);
        }
        continue;
      }
      let id = keyId ?? (isEventId(value.id) ? value.id : undefined);
      if (id !== undefined && taken.has(id)) id = undefined;
      if (id !== undefined) note(id);
      kept.push({ id, event: value });
    }
  }

  const result: MapEvents = {};
  for (let i = 0; i < kept.length; i++) {
    if ((i + 1) % STEP_EVENTS === 0) yield;
    const entry = kept[i];
    const id = entry.id ?? ++largest;
    taken.add(id);
    result[String(id)] = { ...entry.event, id } as MapEvent;
  }

  const ghostMap: GhostMap = {};
  const reach = new Map<string, WideSize>();
  for (const ghost of ghosts) {
    const master = String(ghost.masterId);
    if (!result[master]) continue;
    (ghostMap[master] ??= []).push(ghost.id);
    const far = reach.get(master) ?? { width: 1, height: 1 };
    reach.set(master, {
      width: Math.max(far.width, ghost.offsetX + 1),
      height: Math.max(far.height, ghost.offsetY + 1),
    });
  }

  let sized = 0;
  for (const [key, event] of Object.entries(result)) {
    if (++sized % STEP_EVENTS === 0) yield;
    const asked = getWideEventSize(event) ?? { width: 1, height: 1 };
    const far = reach.get(key) ?? { width: 1, height: 1 };
    const size = clampWideSize(
      { width: Math.max(asked.width, far.width), height: Math.max(asked.height, far.height) },
      event,
      map,
    );
    event.width = size.width;
    event.height = size.height;
  }
  return { events: result, ghostMap };
}

export interface ExpandOptions {
  engine: EngineType;
  /** Footprints are held to the map. */
  map?: MapSize;
  /** Ids that new ghosts must not take (entries of the document that are not events). */
  reservedIds?: Iterable<number>;
}

export interface ExpandedEvents {
  /** Masters, ordinary events and ghosts, keyed by id as text. */
  events: MapEvents;
  /** Master id → the ids of the ghosts written for it. */
  ghostMap: GhostMap;
  /** Ghost id (as text) → its master's id. */
  masterOf: Record<string, number>;
}

/**
 * Makes the events to write: a 1 × 1 event loses any size marker; a wide one gets the marker
 * first in its first page and a ghost for every other tile, reusing its old ghost ids while no
 * other event has them. The events given are not changed; what is written shares their unchanged
 * parts, so it is for writing only.
 */
export function expandWideEvents(events: MapEvents, ghostMap: GhostMap, options: ExpandOptions): ExpandedEvents {
  return runSteps(expandWideEventsSteps(events, ghostMap, options));
}

/** `expandWideEvents` as a pass in steps. */
export function* expandWideEventsSteps(
  events: MapEvents,
  ghostMap: GhostMap,
  options: ExpandOptions,
): Steps<ExpandedEvents> {
  const out: MapEvents = {};
  const used = new Set<number>();
  let largest = 0;
  const take = (id: number) => {
    used.add(id);
    largest = Math.max(largest, id);
  };
  const prepared: MapEvent[] = [];
  let seen = 0;
  for (const [key, event] of Object.entries(events)) {
    if (++seen % STEP_EVENTS === 0) yield;
    if (!isRecord(event)) continue;
    const id = eventIdOfKey(key) ?? (isEventId(event.id) ? event.id : undefined);
    if (id === undefined || used.has(id)) continue;
    take(id);
    const copy: MapEvent = { ...event, id };
    delete copy.common_event_id;
    prepared.push(copy);
  }
  // Old ghost ids stay free for their own master; new ghosts go above all of them.
  for (const ids of Object.values(ghostMap)) for (const id of ids) largest = Math.max(largest, id);
  for (const id of options.reservedIds ?? []) take(id);
  const freshId = () => {
    while (used.has(++largest));
    return largest;
  };

  const newGhostMap: GhostMap = {};
  const masterOf: Record<string, number> = {};
  for (let i = 0; i < prepared.length; i++) {
    if ((i + 1) % STEP_EVENTS === 0) yield;
    const event = prepared[i];
    out[String(event.id)] = event;
    const size = footprintToWrite(event, options.map);
    markFootprint(event, size, options.engine);
    if (size.width === 1 && size.height === 1) continue;

    const oldGhosts = ghostMap[String(event.id)] ?? [];
    const ghostIds: number[] = [];
    let index = 0;
    for (let dy = 0; dy < size.height; dy++) {
      for (let dx = 0; dx < size.width; dx++) {
        if (dx === 0 && dy === 0) continue;
        const old = oldGhosts[index++];
        const id = old !== undefined && !used.has(old) ? old : freshId();
        take(id);
        ghostIds.push(id);
        masterOf[String(id)] = event.id;
        out[String(id)] = ghostOf(event, id, dx, dy, options.engine);
      }
    }
    newGhostMap[String(event.id)] = ghostIds;
  }
  return { events: out, ghostMap: newGhostMap, masterOf };
}

/**
 * The event's pages as a save writes them for its footprint: a wide event's first page opens
 * with its size marker (a default page made when it has none), a 1 × 1 one holds none. The
 * event given is not changed.
 */
export function pagesWithFootprint(event: MapEvent, engine: EngineType): unknown[] {
  const copy: MapEvent = { ...event };
  markFootprint(copy, footprintToWrite(copy, undefined), engine);
  return Array.isArray(copy.pages) ? copy.pages : [];
}

// Puts the size marker first in the first page of a wide event, and takes it from a 1 × 1 one.
function markFootprint(event: MapEvent, size: WideSize, engine: EngineType): void {
  const unmarked = (list: unknown[]) => list.filter((command) => !isMarkerComment(command, false));
  if (size.width === 1 && size.height === 1) {
    withFirstPageList(event, unmarked);
    return;
  }
  if (!Array.isArray(event.pages) || event.pages.length === 0) event.pages = [defaultEventPage(engine)];
  withFirstPageList(event, (list) => [wideMarker(size), ...unmarked(list)]);
}

function footprintToWrite(event: MapEvent, map: MapSize | undefined): WideSize {
  const own = event.width === undefined && event.height === undefined ? getWideEventSize(event) : undefined;
  const size = own ?? { width: Number(event.width ?? 1), height: Number(event.height ?? 1) };
  return clampWideSize(size, event, map);
}

function isMarkerComment(command: unknown, ghostsToo: boolean): boolean {
  const text = commentText(command);
  return text !== undefined && (isWideComment(text) || (ghostsToo && isGhostComment(text)));
}

// The first page gets a new list (and the event new pages and page objects); everything else is
// shared with the given event, which stays as it was.
function withFirstPageList(event: MapEvent, change: (list: unknown[]) => unknown[]): void {
  const pages = event.pages;
  if (!Array.isArray(pages) || !isRecord(pages[0])) return;
  const list = listOf(pages[0]);
  // A missing list stays missing unless something is put in it.
  if (list === undefined && change([]).length === 0) return;
  const changed = change(list ?? [endCommand()]);
  if (list !== undefined && sameItems(changed, list)) return;
  event.pages = [{ ...pages[0], list: changed }, ...pages.slice(1)];
}

function sameItems(a: readonly unknown[], b: readonly unknown[]): boolean {
  return a.length === b.length && a.every((item, i) => item === b[i]);
}

function ghostOf(master: MapEvent, id: number, dx: number, dy: number, engine: EngineType): MapEvent {
  const name = typeof master.name === "string" && master.name !== "" ? master.name : `EV${master.id}`;
  const marker = ghostMarker({ masterId: master.id, offsetX: dx, offsetY: dy });
  const pages = (Array.isArray(master.pages) ? master.pages : []).map((page) => {
    if (!isRecord(page)) return page;
    const list = listOf(page) ?? [endCommand()];
    return { ...page, graphic: blankGraphic(engine), list: [marker, ...list.filter((c) => !isMarkerComment(c, true))] };
  });
  return { id, name: `${name}_ghost_${dx}_${dy}`, x: intOr(master.x, 0) + dx, y: intOr(master.y, 0) + dy, pages };
}
