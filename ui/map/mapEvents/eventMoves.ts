// Moving, swapping and stacking events, in the plain copy and in the document alike.
import type { Document } from "yaml";
import { updateEventInDocument, type EventWriteOptions } from "./eventDocument";
import { eventIdOfKey } from "./eventIds";
import type { MapEvent, MapEvents, MapWithEvents } from "./eventTypes";
import { mapSizeOf } from "./eventTypes";
import { clampFootprintCell, footprintOf } from "./geometry";
import { isRecord } from "../../foundation/model/plainRecord";

export interface EventMove {
  /** The event id as text or number. */
  id: string | number;
  x: number;
  y: number;
}

export type MoveMode = "swap" | "stack";

function eventsOf(map: MapWithEvents): MapEvents | undefined {
  return isRecord(map.events) ? (map.events as MapEvents) : undefined;
}

/**
 * Applies drags from the canvas. One move onto another event (`targetId`) in "swap" mode trades
 * their cells; otherwise every moved event takes its new cell ("stack" lets it share a cell).
 * Each footprint is kept on the map. Returns whether anything changed; the map's `events` gets
 * new event objects for the moved ones.
 */
export function moveMapEvents(
  map: MapWithEvents | null | undefined,
  doc: Document | null | undefined,
  moves: readonly EventMove[],
  targetId: string | number | null | undefined,
  mode: MoveMode,
  options: EventWriteOptions,
): boolean {
  if (!map || !doc || moves.length === 0) return false;
  const events = eventsOf(map);
  if (!events) return false;
  const size = mapSizeOf(map);
  const place = (id: string, x: number, y: number) => {
    const event = events[id];
    const box = footprintOf(event);
    const cell = clampFootprintCell(x, y, box.width, box.height, size);
    if (cell.x === box.x && cell.y === box.y) return false;
    const moved: MapEvent = { ...event, x: cell.x, y: cell.y };
    events[id] = moved;
    updateEventInDocument(doc, eventIdOfKey(id) ?? moved.id, cell.x, cell.y, moved, options);
    return true;
  };

  const target = targetId === null || targetId === undefined ? undefined : String(targetId);
  const single = moves.length === 1 ? moves[0] : undefined;
  if (
    mode !== "stack" &&
    single &&
    target !== undefined &&
    target !== String(single.id) &&
    events[target] &&
    events[String(single.id)]
  ) {
    const id = String(single.id);
    const from = footprintOf(events[id]);
    const movedFirst = place(id, single.x, single.y);
    const movedTarget = place(target, from.x, from.y);
    return movedFirst || movedTarget;
  }

  let changed = false;
  for (const move of moves) {
    const id = String(move.id);
    if (!events[id]) continue;
    if (place(id, move.x, move.y)) changed = true;
  }
  return changed;
}
