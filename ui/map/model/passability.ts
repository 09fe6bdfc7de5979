// Which cells the player cannot walk onto, for the canvas's passability overlay.

import {
  TILE_A1_FIRST,
  TILE_A2_FIRST,
  TILE_A3_FIRST,
  TILE_A5_FIRST,
  TILE_A5_LAST,
  TILE_AUTOTILE_LAST,
  type TileIdSpace,
  type TilesetRecord,
} from "./tileIds";

const VX_FLAG_COUNT = 8192;
const XP_FLAG_LIMIT = 0x10000;
/** A VX / VX Ace tile with this flag is drawn above the player and does not decide. */
const STAR = 0x10;
const BLOCKED = 0x0f;
/** The tile layers; VX Ace's fourth layer holds shadows and regions, not tiles. */
const TILE_LAYERS = 3;

export interface PassageFlags {
  space: TileIdSpace;
  /** VX / VX Ace: `flags`, else `passages`; XP: `passages`. */
  flags: Uint16Array;
  /** XP only: the tileset's `priorities` (0: ground level). */
  priorities: Uint16Array | null;
}

function tableRows(table: unknown): unknown[] | null {
  if (!table || typeof table !== "object") return null;
  const data = (table as Record<string, unknown>).data;
  return Array.isArray(data) ? data : null;
}

function readTableValues(rows: readonly unknown[], limit: number): Uint16Array {
  const values: number[] = [];
  for (const item of rows) {
    if (values.length >= limit) break;
    if (typeof item === "number") {
      values.push(Number.isFinite(item) ? item & 0xffff : 0);
    } else if (typeof item === "string") {
      for (const token of item.split(/\s+/)) {
        if (token === "") continue;
        if (values.length >= limit) break;
        const value = /^[0-9a-fA-F]+$/.test(token) ? parseInt(token, 16) : 0;
        values.push(value > 0xffff ? 0 : value);
      }
    }
  }
  return Uint16Array.from(values);
}

/** The tileset's passage flags in the given id space, or null when it has none. */
export function readPassageFlags(tileset: TilesetRecord | null | undefined, space: TileIdSpace): PassageFlags | null {
  if (!tileset) return null;
  if (space === "xp") {
    const passages = tableRows(tileset.passages);
    if (!passages) return null;
    const priorities = tableRows(tileset.priorities);
    return {
      space,
      flags: readTableValues(passages, XP_FLAG_LIMIT),
      priorities: priorities ? readTableValues(priorities, XP_FLAG_LIMIT) : null,
    };
  }
  const rows = tableRows(tileset.flags) ?? tableRows(tileset.passages);
  if (!rows) return null;
  const flags = new Uint16Array(VX_FLAG_COUNT);
  flags.set(readTableValues(rows, VX_FLAG_COUNT));
  return { space, flags, priorities: null };
}

/** The flag of an id the tileset gives none for (VX / VX Ace ids). */
export function defaultTileFlags(tileId: number): number {
  if (tileId <= 0) return STAR;
  if (tileId < 1024) return BLOCKED;
  if (tileId >= TILE_A5_FIRST && tileId <= TILE_A5_LAST) return 0;
  if (tileId >= TILE_A1_FIRST && tileId < TILE_A2_FIRST) return BLOCKED;
  if (tileId >= TILE_A2_FIRST && tileId < TILE_A3_FIRST) return 0;
  if (tileId >= TILE_A3_FIRST && tileId <= TILE_AUTOTILE_LAST) return BLOCKED;
  return 0;
}

type Verdict = "passable" | "blocked" | "over";

function vxVerdict(tileId: number, flags: PassageFlags | null): Verdict {
  const flag = flags && tileId < flags.flags.length ? flags.flags[tileId] : defaultTileFlags(tileId);
  if (flag & STAR) return "over";
  return flag & BLOCKED ? "blocked" : "passable";
}

function xpVerdict(tileId: number, flags: PassageFlags): Verdict {
  const passage = tileId < flags.flags.length ? flags.flags[tileId] : 0;
  if (passage & BLOCKED) return "blocked";
  const priority = flags.priorities && tileId < flags.priorities.length ? flags.priorities[tileId] : 0;
  return priority === 0 ? "passable" : "over";
}

/**
 * Whether the player can stand on a cell: the top tile that does not lie above the player
 * decides; when none does, the cell is passable when its ground layer holds a tile.
 */
export function isTilePassable(
  x: number,
  y: number,
  table: { layers: readonly ArrayLike<number>[]; width: number } | null | undefined,
  flags: PassageFlags | null,
  space: TileIdSpace = flags?.space ?? "vx",
): boolean {
  const layers = table?.layers;
  if (!layers || layers.length === 0) return true;
  // XP has no default flags: without the tileset's tables nothing is known to block.
  if (space === "xp" && !flags) return true;
  const index = y * table.width + x;
  for (let l = Math.min(layers.length, TILE_LAYERS) - 1; l >= 0; l--) {
    const tileId = layers[l][index] ?? 0;
    if (tileId === 0) continue;
    const verdict = space === "xp" && flags ? xpVerdict(tileId, flags) : vxVerdict(tileId, flags);
    if (verdict !== "over") return verdict === "passable";
  }
  return (layers[0][index] ?? 0) !== 0;
}
