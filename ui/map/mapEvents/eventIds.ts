// Event ids: the keys of a map's `events` and the free ids for new events.
import type { GhostMap } from "./eventTypes";
import { isRecord } from "../../foundation/model/plainRecord";

/** A whole number as an event id (the engine's ids are positive, but any safe integer reads). */
export function isEventId(value: unknown): value is number {
  return typeof value === "number" && Number.isSafeInteger(value);
}

/** An `events` key as an id: decimal digits with an optional sign, as packing reads it. */
export function eventIdOfKey(key: string): number | undefined {
  if (!/^[+-]?\d+$/.test(key)) return undefined;
  const id = Number(key);
  return Number.isSafeInteger(id) ? id : undefined;
}

/** The largest id among keys, `id` fields and ghost ids, or 0. */
export function largestEventId(keys: Iterable<string | number>, ghostMap?: GhostMap | null): number {
  let largest = 0;
  for (const key of keys) {
    const id = typeof key === "number" ? key : eventIdOfKey(key);
    if (id !== undefined && Number.isSafeInteger(id) && id > largest) largest = id;
  }
  for (const ids of Object.values(ghostMap ?? {})) for (const id of ids) if (id > largest) largest = id;
  return largest;
}

/** Every key and `id` of a plain `events` mapping. */
export function plainEventIds(events: unknown): Array<string | number> {
  if (!isRecord(events)) return [];
  const ids: Array<string | number> = [];
  for (const [key, event] of Object.entries(events)) {
    ids.push(key);
    if (isRecord(event) && isEventId(event.id)) ids.push(event.id);
  }
  return ids;
}
