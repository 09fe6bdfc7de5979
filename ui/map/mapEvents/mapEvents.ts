// A map's events on loading (ghosts folded, sizes set) and on saving (ghosts made again, every
// event merged into the document, entries that are gone deleted).
import { isMap } from "yaml";
import type { Document, Node } from "yaml";
import { copyOf } from "../../foundation/yaml";
import { runSteps, type Steps } from "../../foundation/model";
import {
  EventsIndex,
  ensureEventsNode,
  eventsNodeOf,
  foreignEntryIds,
  ghostMasterOfNode,
  putEventInDocument,
} from "./eventDocument";
import type { EventWriteOptions } from "./eventDocument";
import type { GhostMap, MapEvents, MapSize, MapWithEvents } from "./eventTypes";
import { mapSizeOf } from "./eventTypes";
import { collapseWideEvents, collapseWideEventsSteps, expandWideEventsSteps, type CollapsedEvents } from "./wideEvents";

/** The plain copy's events of a map as loaded: ghosts folded into their masters. */
export function readMapEvents(map: MapWithEvents | null | undefined): CollapsedEvents {
  return collapseWideEvents(map?.events, mapSizeOf(map));
}

/** `readMapEvents` as a pass in steps. */
export function readMapEventsSteps(map: MapWithEvents | null | undefined): Steps<CollapsedEvents> {
  return collapseWideEventsSteps(map?.events, mapSizeOf(map));
}

export interface MapEventsWriteOptions extends EventWriteOptions {
  /** The map's size; footprints are held to it. */
  map?: MapSize;
}

export interface MapEventsWritten {
  /** The ghost map as written: keep it for the next save and for deleting. */
  ghostMap: GhostMap;
}

/**
 * Writes a map's events into its document: wide events expanded, every event merged into the
 * node stored under its id, every stored event that is no longer there deleted. Entries that are
 * not mappings are no events and stay as they are.
 */
export function writeMapEvents(
  doc: Document,
  events: MapEvents,
  ghostMap: GhostMap,
  options: MapEventsWriteOptions,
): MapEventsWritten {
  return runSteps(writeMapEventsSteps(doc, events, ghostMap, options));
}

/** `writeMapEvents` as a pass in steps: one event a step, with the share of events written. */
export function* writeMapEventsSteps(
  doc: Document,
  events: MapEvents,
  ghostMap: GhostMap,
  options: MapEventsWriteOptions,
): Steps<MapEventsWritten> {
  const expanded = yield* expandWideEventsSteps(events, ghostMap, {
    engine: options.engine,
    map: options.map,
    reservedIds: foreignEntryIds(doc),
  });
  const ids = Object.keys(expanded.events);
  if (ids.length === 0 && !eventsNodeOf(doc)) {
    // Nothing to write. A missing or null mapping is made (the engine needs one); anything else
    // stays as the file has it.
    try {
      ensureEventsNode(doc, options);
    } catch {
      // not a mapping: left alone
    }
    return { ghostMap: expanded.ghostMap };
  }
  const node = ensureEventsNode(doc, options);
  const index = new EventsIndex(node);
  const keep = new Set(ids.map(Number));
  for (const id of index.ids()) {
    if (!keep.has(id) && isMap(index.find(id))) index.delete(id);
  }
  // Entries under keys that are no ids were given ids on loading and are written under those.
  node.items = node.items.filter((pair) => !(isMap(pair.value) && !hasIdKey(pair.key)));

  const written = new Map<number, Node>();
  const count = ids.length * 2;
  for (let i = 0; i < ids.length; i++) {
    const id = ids[i];
    if (expanded.masterOf[id] !== undefined) continue;
    written.set(Number(id), putEventInDocument(doc, expanded.events[id], { ...options, index }));
    yield i / count;
  }
  for (let i = 0; i < ids.length; i++) {
    const id = ids[i];
    const masterId = expanded.masterOf[id];
    if (masterId === undefined) continue;
    yield (ids.length + i) / count;
    const ghost = expanded.events[id];
    const master = written.get(masterId);
    // A ghost is built on a copy of its master's node, so the master's tags carry over; its own
    // stored node serves when it is still this master's ghost.
    const own = ghostMasterOfNode(index.find(ghost.id)) === masterId;
    putEventInDocument(doc, ghost, { ...options, index, into: own || !master ? undefined : copyOf(master) });
  }
  return { ghostMap: expanded.ghostMap };
}

function hasIdKey(key: unknown): boolean {
  const value = key !== null && typeof key === "object" && "value" in key ? (key as { value: unknown }).value : key;
  return typeof value === "number" || (typeof value === "string" && /^[+-]?\d+$/.test(value));
}
