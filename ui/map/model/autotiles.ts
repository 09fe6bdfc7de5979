// Autotile shapes recomputed from the neighbours, and the flood fill of the fill tool.
// A layer is one typed array of width x height ids, row by row.

import { blobShape, edgeShape, waterfallShape } from "./shapes";
import {
  A1_AUTOTILES,
  SHAPES_PER_AUTOTILE,
  TILE_A1_FIRST,
  TILE_AUTOTILE_LAST,
  XP_AUTOTILE_FIRST,
  XP_AUTOTILE_LAST,
  type TileIdSpace,
} from "./tileIds";

export type TileLayer = Uint16Array;

// Kinds are numbered across the categories: A1 0-15, A2 16-47, A3 48-79, A4 80-127 (the
// categories follow one another in steps of 48 ids), XP 0-6.
const OCEAN = 0;
const DEEP_SEA = 1;
const A2_KIND = 16;
const A3_KIND = 48;
const A4_KIND = 80;

function kindOf(tileId: number, space: TileIdSpace): number {
  if (space === "xp") {
    return tileId >= XP_AUTOTILE_FIRST && tileId <= XP_AUTOTILE_LAST ? Math.floor(tileId / 48) - 1 : -1;
  }
  return tileId >= TILE_A1_FIRST && tileId <= TILE_AUTOTILE_LAST ? Math.floor((tileId - TILE_A1_FIRST) / 48) : -1;
}

function sameKind(centerKind: number, neighbourKind: number, space: TileIdSpace): boolean {
  if (neighbourKind < 0) return false;
  if (neighbourKind === centerKind) return true;
  // Deep sea blends into the ocean around it; the ocean draws its shore against deep sea.
  return space === "vx" && centerKind === DEEP_SEA && neighbourKind === OCEAN;
}

/** Whether a neighbour counts as the centre's own kind (VX / VX Ace ids). */
export function isSameAutotileKind(centerId: number, neighbourId: number): boolean {
  const center = kindOf(centerId, "vx");
  return center >= 0 && sameKind(center, kindOf(neighbourId, "vx"), "vx");
}

type Shaper = "blob" | "edge" | "waterfall";

function shaperOf(kind: number, space: TileIdSpace): Shaper {
  if (space === "xp" || (kind >= A2_KIND && kind < A3_KIND)) return "blob";
  if (kind < A2_KIND) return A1_AUTOTILES[kind].block === "waterfall" ? "waterfall" : "blob";
  if (kind < A4_KIND) return "edge";
  return Math.floor((kind - A4_KIND) / 8) % 2 === 1 ? "edge" : "blob";
}

function kindBase(kind: number, space: TileIdSpace): number {
  return space === "xp" ? (kind + 1) * 48 : TILE_A1_FIRST + kind * SHAPES_PER_AUTOTILE;
}

/** Gives the cell the shape its neighbours call for; true when its id changed. */
export function recomputeAutotile(
  layer: TileLayer,
  x: number,
  y: number,
  width: number,
  height: number,
  space: TileIdSpace,
): boolean {
  if (x < 0 || y < 0 || x >= width || y >= height) return false;
  const index = y * width + x;
  const current = layer[index];
  const kind = kindOf(current, space);
  if (kind < 0) return false;
  const same = (dx: number, dy: number) => {
    const nx = x + dx;
    const ny = y + dy;
    if (nx < 0 || ny < 0 || nx >= width || ny >= height) return false;
    return sameKind(kind, kindOf(layer[ny * width + nx], space), space);
  };
  const shaper = shaperOf(kind, space);
  let shape: number;
  if (shaper === "waterfall") {
    shape = waterfallShape(same(-1, 0), same(1, 0));
  } else if (shaper === "edge") {
    shape = edgeShape(same(-1, 0), same(0, -1), same(1, 0), same(0, 1));
  } else {
    shape = blobShape({
      l: same(-1, 0),
      r: same(1, 0),
      u: same(0, -1),
      d: same(0, 1),
      ul: same(-1, -1),
      ur: same(1, -1),
      dl: same(-1, 1),
      dr: same(1, 1),
    });
  }
  const next = kindBase(kind, space) + shape;
  if (next === current) return false;
  layer[index] = next;
  return true;
}

/** Recomputes every cell of the rectangle (clamped to the map), row by row; true when any changed. */
export function recomputeAutotileRect(
  layer: TileLayer,
  x0: number,
  y0: number,
  x1: number,
  y1: number,
  width: number,
  height: number,
  space: TileIdSpace,
): boolean {
  const left = Math.max(0, x0);
  const top = Math.max(0, y0);
  const right = Math.min(width - 1, x1);
  const bottom = Math.min(height - 1, y1);
  let changed = false;
  for (let y = top; y <= bottom; y++) {
    for (let x = left; x <= right; x++) {
      if (recomputeAutotile(layer, x, y, width, height, space)) changed = true;
    }
  }
  return changed;
}

export interface TileChange {
  x: number;
  y: number;
  tileId: number;
}

/** The 4-connected region of the start cell's id, each cell once with the new id; empty when nothing changes. */
export function floodFillTiles(
  layer: TileLayer,
  x: number,
  y: number,
  newId: number,
  width: number,
  height: number,
): TileChange[] {
  if (!Number.isInteger(x) || !Number.isInteger(y) || x < 0 || y < 0 || x >= width || y >= height) return [];
  const target = layer[y * width + x];
  if (target === newId) return [];
  const seen = new Uint8Array(width * height);
  // An explicit stack: a recursive fill overflows the call stack on large regions.
  const stack = new Int32Array(width * height);
  let top = 0;
  const out: TileChange[] = [];
  const start = y * width + x;
  stack[top++] = start;
  seen[start] = 1;
  while (top > 0) {
    const index = stack[--top];
    const cx = index % width;
    const cy = (index - cx) / width;
    out.push({ x: cx, y: cy, tileId: newId });
    const visit = (next: number) => {
      if (seen[next] === 0 && layer[next] === target) {
        seen[next] = 1;
        stack[top++] = next;
      }
    };
    if (cx + 1 < width) visit(index + 1);
    if (cx > 0) visit(index - 1);
    if (cy + 1 < height) visit(index + width);
    if (cy > 0) visit(index - width);
  }
  return out;
}
