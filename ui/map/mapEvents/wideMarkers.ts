// The comments that tie a wide event together: the master's size marker and each ghost's marker
// naming its master and offset. Every pattern is anchored on a literal and has no overlapping
// repeats, so reading a long name or comment takes linear time.
import { commentCommand, digitsValue, firstMarker } from "./commands";
import type { EventCommand, MapSize } from "./eventTypes";
import { intOr } from "./eventTypes";
import { isRecord } from "../../foundation/model/plainRecord";

/** The event editor's limits for a side of a wide event. */
const MAX_WIDE_SIDE = 20;

export interface WideSize {
  width: number;
  height: number;
}

export interface GhostMarker {
  masterId: number;
  offsetX: number;
  offsetY: number;
}

const WIDE_MARKER = /@wide:\s*(\d+)\s*,\s*(\d+)/i;
const WIDE_MARKER_NAMED = /@wide:\s*width=(\d+),\s*height=(\d+)/i;
const NAME_SIZE = /\[(?:wide:\s*)?(\d+)\s*x\s*(\d+)\]/i;
const GHOST_MARKER = /@wide_ghost:\s*master=(\d+),\s*offset=(\d+),(\d+)/i;

/** A side held within 1 … 20 (a marker of 99999 is 20). */
function clampSide(value: number): number {
  if (Number.isNaN(value)) return 1;
  return Math.max(1, Math.min(MAX_WIDE_SIDE, Math.trunc(value)));
}

/** A size held within 1 … 20 and, with a map, to the tiles right of and below (x, y). */
export function clampWideSize(size: WideSize, at?: { x: unknown; y: unknown }, map?: MapSize): WideSize {
  let width = clampSide(size.width);
  let height = clampSide(size.height);
  if (at && map) {
    width = Math.max(1, Math.min(width, map.width - intOr(at.x, 0)));
    height = Math.max(1, Math.min(height, map.height - intOr(at.y, 0)));
  }
  return { width, height };
}

function sizeFromMarker(text: string): WideSize | undefined {
  const found = WIDE_MARKER.exec(text) ?? WIDE_MARKER_NAMED.exec(text);
  return found ? { width: Number(found[1]), height: Number(found[2]) } : undefined;
}

function ownSide(value: unknown): number | undefined {
  return typeof value === "number" && Number.isFinite(value) && value !== 0 ? value : undefined;
}

/**
 * The footprint an event asks for: its own `width` and `height`, else the first size marker of its
 * first page, else a size in its name ("Gate [3x1]", "[Wide: 3x2]"). Nothing when none gives one.
 */
export function getWideEventSize(event: unknown): WideSize | undefined {
  if (!isRecord(event)) return undefined;
  let width = ownSide(event.width);
  let height = ownSide(event.height);
  const marker = firstMarker(event, sizeFromMarker);
  if (marker) ({ width, height } = marker);
  if ((width === undefined || height === undefined) && typeof event.name === "string") {
    const found = NAME_SIZE.exec(event.name);
    if (found) {
      width = Number(found[1]);
      height = Number(found[2]);
    }
  }
  if (width === undefined && height === undefined) return undefined;
  return clampWideSize({ width: width ?? 1, height: height ?? 1 });
}

/** The master and offset a ghost's first comment names, or nothing for an event that is no ghost. */
export function parseGhostMarker(event: unknown): GhostMarker | undefined {
  return firstMarker(event, (text) => {
    const found = GHOST_MARKER.exec(text);
    if (!found) return undefined;
    const masterId = digitsValue(found[1]);
    if (masterId === undefined) return undefined;
    return { masterId, offsetX: clampOffset(found[2]), offsetY: clampOffset(found[3]) };
  });
}

// An offset beyond the largest footprint says nothing about the size.
function clampOffset(digits: string): number {
  return Math.min(Number(digits), MAX_WIDE_SIDE - 1);
}

export function wideMarker(size: WideSize): EventCommand {
  return commentCommand(`@wide: ${size.width},${size.height}`);
}

export function ghostMarker(marker: GhostMarker): EventCommand {
  return commentCommand(`@wide_ghost: master=${marker.masterId}, offset=${marker.offsetX},${marker.offsetY}`);
}

export function isWideComment(text: string): boolean {
  return /@wide:/i.test(text);
}

export function isGhostComment(text: string): boolean {
  return /@wide_ghost:/i.test(text);
}
