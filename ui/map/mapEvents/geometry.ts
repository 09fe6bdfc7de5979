// Footprints of events on the map grid: hit tests, marquee selection and keeping a dragged group
// on the map.
import type { MapSize } from "./eventTypes";
import { intOr } from "./eventTypes";

/** What the geometry reads of an event: its top left tile and its size (1 × 1 when missing). */
export interface Footprint {
  x: unknown;
  y: unknown;
  width?: unknown;
  height?: unknown;
}

export interface FootprintBox {
  x: number;
  y: number;
  width: number;
  height: number;
}

function side(value: unknown): number {
  return Math.max(1, intOr(value, 1));
}

export function footprintOf(event: Footprint): FootprintBox {
  return { x: intOr(event.x, 0), y: intOr(event.y, 0), width: side(event.width), height: side(event.height) };
}

/** x ≤ tile x < x + width, and the same for y. */
export function eventCoversTile(event: Footprint, x: number, y: number): boolean {
  const box = footprintOf(event);
  return x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height;
}

/** The ids (as text) of the events whose footprint overlaps the rectangle; corners in any order. */
export function eventsInRect(
  events: Readonly<Record<string, Footprint>>,
  x0: number,
  y0: number,
  x1: number,
  y1: number,
): string[] {
  const left = Math.min(x0, x1);
  const right = Math.max(x0, x1);
  const top = Math.min(y0, y1);
  const bottom = Math.max(y0, y1);
  const ids: string[] = [];
  for (const [id, event] of Object.entries(events)) {
    if (!event) continue;
    const box = footprintOf(event);
    if (box.x <= right && box.x + box.width - 1 >= left && box.y <= bottom && box.y + box.height - 1 >= top)
      ids.push(id);
  }
  return ids;
}

export interface GroupDelta {
  deltaX: number;
  deltaY: number;
}

/** The smallest left and top and the largest right and bottom tiles of the footprints. */
export function footprintBounds(positions: readonly Footprint[]): {
  minX: number;
  minY: number;
  maxX: number;
  maxY: number;
} {
  let minX = Infinity;
  let minY = Infinity;
  let maxX = -Infinity;
  let maxY = -Infinity;
  for (const position of positions) {
    const box = footprintOf(position);
    minX = Math.min(minX, box.x);
    minY = Math.min(minY, box.y);
    maxX = Math.max(maxX, box.x + box.width - 1);
    maxY = Math.max(maxY, box.y + box.height - 1);
  }
  return { minX, minY, maxX, maxY };
}

/**
 * Limits a group move so that every footprint stays on a map of width × height: deltaX between
 * −(smallest x) and width − 1 − (largest right edge), likewise for y. An empty group passes the
 * delta unchanged.
 */
export function clampGroupDelta(
  positions: readonly Footprint[],
  dx: number,
  dy: number,
  width: number,
  height: number,
): GroupDelta {
  if (positions.length === 0) return { deltaX: dx, deltaY: dy };
  const bounds = footprintBounds(positions);
  return {
    deltaX: clampInto(dx, -bounds.minX, width - 1 - bounds.maxX),
    deltaY: clampInto(dy, -bounds.minY, height - 1 - bounds.maxY),
  };
}

// A group wider than the map cannot fit; it is kept at its left or top edge then. (+ 0 turns the
// −0 of an event at column 0 into 0.)
function clampInto(value: number, low: number, high: number): number {
  return Math.max(low, Math.min(high, value)) + 0;
}

/** The top left tile at which a footprint of this size lies on the map, as near (x, y) as it can. */
export function clampFootprintCell(
  x: number,
  y: number,
  width: number,
  height: number,
  map: MapSize,
): { x: number; y: number } {
  return {
    x: Math.max(0, Math.min(x, map.width - Math.max(1, width))),
    y: Math.max(0, Math.min(y, map.height - Math.max(1, height))),
  };
}
