// Which piece of which sheet draws a tile id, and what each sheet slot is called.

import { BLOB_QUADRANTS, EDGE_QUADRANTS, WATERFALL_QUADRANTS, XP_BLOB_QUADRANTS, type Quadrants } from "./shapes";
import {
  A1_AUTOTILES,
  A1_FRAME_CYCLE,
  TILE_A5_FIRST,
  TILE_A5_LAST,
  TILE_E_LAST,
  XP_AUTOTILE_FIRST,
  XP_TILESET_FIRST,
  getAutotileInfo,
  type TileIdSpace,
  type TilesetRecord,
} from "./tileIds";

export const VX_SHEET_SLOTS = ["A1", "A2", "A3", "A4", "A5", "B", "C", "D", "E"] as const;
export type VxSheetSlot = (typeof VX_SHEET_SLOTS)[number];
export type XpAutotileSlot = `xp_autotile_${0 | 1 | 2 | 3 | 4 | 5 | 6}`;
export type SheetSlot = VxSheetSlot | "xp_tileset" | XpAutotileSlot;

export const XP_AUTOTILE_SLOTS: readonly XpAutotileSlot[] = [0, 1, 2, 3, 4, 5, 6].map(
  (k) => `xp_autotile_${k}` as XpAutotileSlot,
);

export type TileDrawInfo =
  | { type: "standard"; slot: SheetSlot; sheetName: string; srcX: number; srcY: number; srcW: number; srcH: number }
  | { type: "autotile"; slot: SheetSlot; sheetName: string; baseX: number; baseY: number; quadrants: Quadrants };

const B_TO_E: readonly VxSheetSlot[] = ["B", "C", "D", "E"];

function stringAt(list: unknown, index: number): string | null {
  if (!Array.isArray(list) || index >= list.length) return null;
  const value: unknown = list[index];
  return typeof value === "string" ? value : null;
}

/** The sheet name of a slot: the tileset's own list when it names one, else the default TileA1 ... TileE. */
export function resolveTilesetSheetName(tileset: TilesetRecord | null | undefined, slot: string): string {
  const upper = slot.toUpperCase();
  const index = (VX_SHEET_SLOTS as readonly string[]).indexOf(upper);
  const named = index >= 0 ? stringAt(tileset?.tileset_names, index) : null;
  return named !== null ? named.trim() : `Tile${upper}`;
}

/** What a slot's sheet is looked for under when its name does not load. */
export function tilesetSheetFallback(tileset: TilesetRecord | null | undefined, slot: string): string {
  return Array.isArray(tileset?.tileset_names) ? "" : `Tile${slot.toUpperCase()}`;
}

export function xpAutotileName(tileset: TilesetRecord | null | undefined, k: number): string {
  return (stringAt(tileset?.autotile_names, k) ?? "").trim();
}

export function xpTilesetName(tileset: TilesetRecord | null | undefined): string {
  return typeof tileset?.tileset_name === "string" ? tileset.tileset_name.trim() : "";
}

function xpDrawInfo(tileId: number, tileset: TilesetRecord | null | undefined): TileDrawInfo | null {
  if (tileId < XP_AUTOTILE_FIRST) return null;
  if (tileId < XP_TILESET_FIRST) {
    const k = Math.floor(tileId / 48) - 1;
    return {
      type: "autotile",
      slot: XP_AUTOTILE_SLOTS[k],
      sheetName: xpAutotileName(tileset, k),
      baseX: 0,
      baseY: 0,
      quadrants: XP_BLOB_QUADRANTS[tileId % 48],
    };
  }
  const n = tileId - XP_TILESET_FIRST;
  return {
    type: "standard",
    slot: "xp_tileset",
    sheetName: xpTilesetName(tileset),
    srcX: (n % 8) * 32,
    srcY: Math.floor(n / 8) * 32,
    srcW: 32,
    srcH: 32,
  };
}

function standard(slot: VxSheetSlot, srcX: number, srcY: number): TileDrawInfo {
  return { type: "standard", slot, sheetName: `Tile${slot}.png`, srcX, srcY, srcW: 32, srcH: 32 };
}

function a1FrameIndex(kind: number, frame: number): number {
  const f = Math.abs(Math.trunc(frame)) || 0;
  return A1_AUTOTILES[kind].block === "waterfall" ? f % 3 : A1_FRAME_CYCLE[f % 4];
}

function vxDrawInfo(tileId: number, frame: number): TileDrawInfo | null {
  if (tileId <= TILE_E_LAST) {
    const n = tileId % 256;
    const x = (Math.floor(n / 128) * 8 + (n % 8)) * 32;
    return standard(B_TO_E[Math.floor(tileId / 256)], x, Math.floor((n % 128) / 8) * 32);
  }
  if (tileId >= TILE_A5_FIRST && tileId <= TILE_A5_LAST) {
    const n = tileId - TILE_A5_FIRST;
    return standard("A5", (n % 8) * 32, Math.floor(n / 8) * 32);
  }
  const info = getAutotileInfo(tileId);
  if (!info) return null;
  let { baseX, baseY } = info;
  let quadrants: Quadrants;
  if (info.category === "A1") {
    const rect = A1_AUTOTILES[info.autotileId].frameRects[a1FrameIndex(info.autotileId, frame)];
    baseX = rect.x;
    baseY = rect.y;
    quadrants = info.format === "simpleEdge" ? WATERFALL_QUADRANTS[info.patternId % 4] : BLOB_QUADRANTS[info.patternId];
  } else {
    quadrants = info.format === "simpleEdge" ? EDGE_QUADRANTS[info.patternId % 16] : BLOB_QUADRANTS[info.patternId];
  }
  return { type: "autotile", slot: info.category, sheetName: info.sheetName, baseX, baseY, quadrants };
}

/** Which piece of which sheet draws a tile; null for ids that draw nothing. */
export function getTileDrawInfo(
  tileId: number,
  frame: number,
  space: TileIdSpace,
  tileset?: TilesetRecord | null,
): TileDrawInfo | null {
  if (!Number.isInteger(tileId) || tileId <= 0) return null;
  return space === "xp" ? xpDrawInfo(tileId, tileset) : vxDrawInfo(tileId, frame);
}

/** A1 kinds drawn over the ocean's interior on the ground layer. */
export function drawsOverOcean(tileId: number, space: TileIdSpace): boolean {
  if (space !== "vx") return false;
  const info = getAutotileInfo(tileId);
  if (!info || info.category !== "A1") return false;
  const block = A1_AUTOTILES[info.autotileId].block;
  return block === "deepSea" || block === "decoration";
}
