// What each cell of the tileset palette picks, how big each picture is, and how a drag
// becomes a block of tiles.

import {
  A1_AUTOTILES,
  AUTOTILE_CATEGORY_BASE,
  AUTOTILE_CATEGORY_KINDS,
  TILE_A1_FIRST,
  TILE_A5_FIRST,
  XP_TILESET_FIRST,
  type AutotileCategory,
  type TileIdSpace,
} from "../model/tileIds";
import type { VxSheetSlot } from "../model/drawInfo";

export type PaletteTab = "A" | "B" | "C" | "D" | "E";
export type PaletteSubTab = "All" | "A1" | "A2" | "A3" | "A4" | "A5";

export const PALETTE_TABS: readonly PaletteTab[] = ["A", "B", "C", "D", "E"];
export const PALETTE_SUB_TABS: readonly PaletteSubTab[] = ["All", "A1", "A2", "A3", "A4", "A5"];
/** The tab the palette shows first when no block is chosen. */
export const FIRST_PALETTE_TAB: PaletteTab = "A";

/** The VX / VX Ace sheets a palette tab shows. */
export function paletteTabSlots(tab: PaletteTab): readonly VxSheetSlot[] {
  return tab === "A" ? ["A1", "A2", "A3", "A4", "A5"] : [tab];
}

/** The block of tiles the canvas stamps; `col` and `row` are cells of the palette picture. */
export interface TileBlock {
  tab: PaletteTab;
  col: number;
  row: number;
  cols: number;
  rows: number;
  tileId: number;
  tiles: number[][];
}

export interface AutotilePreview {
  index: number;
  category: AutotileCategory;
  subIndex: number;
  srcX: number;
  srcY: number;
}

function previewSource(category: AutotileCategory, k: number): [number, number] {
  switch (category) {
    case "A1":
      return [A1_AUTOTILES[k].frameRects[0].x, A1_AUTOTILES[k].frameRects[0].y];
    case "A2":
      return [(k % 8) * 64, Math.floor(k / 8) * 96];
    case "A3":
      return [(k % 8) * 64, Math.floor(k / 8) * 64];
    case "A4": {
      const r = Math.floor(k / 8);
      return [(k % 8) * 64, Math.floor(r / 2) * 160 + (r % 2) * 96];
    }
  }
}

function buildAutotilePreviews(): AutotilePreview[] {
  const previews: AutotilePreview[] = [];
  for (const category of ["A1", "A2", "A3", "A4"] as const) {
    for (let k = 0; k < AUTOTILE_CATEGORY_KINDS[category]; k++) {
      const [srcX, srcY] = previewSource(category, k);
      previews.push({ index: previews.length, category, subIndex: k, srcX, srcY });
    }
  }
  return previews;
}

export const AUTOTILE_PREVIEWS: readonly AutotilePreview[] = buildAutotilePreviews();

const TAB_BASE: Readonly<Record<Exclude<PaletteTab, "A">, number>> = { B: 0, C: 256, D: 512, E: 768 };

function clamp(value: number, low: number, high: number): number {
  return Math.min(high, Math.max(low, value));
}

/** The id a palette cell picks. `slot` is "A5" or an autotile category with its kind in `subIndex`. */
export function paletteCellTileId(
  tab: PaletteTab,
  col: number,
  row: number,
  slot: "A5" | AutotileCategory | null,
  subIndex: number,
  space: TileIdSpace,
): number {
  const c = ((col % 8) + 8) % 8;
  if (space === "xp") {
    if (row <= 0) return col <= 0 ? 0 : 48 * clamp(col, 1, 7);
    return XP_TILESET_FIRST + (row - 1) * 8 + c;
  }
  if (tab !== "A") {
    const r = clamp(row, 0, 31);
    return TAB_BASE[tab] + Math.floor(r / 16) * 128 + (r % 16) * 8 + c;
  }
  if (slot === "A5") return TILE_A5_FIRST + clamp(row, 0, 15) * 8 + c;
  if (slot) return AUTOTILE_CATEGORY_BASE[slot] + subIndex * 48;
  return TILE_A1_FIRST;
}

export type PaletteView = { face: "xp" } | { face: "vx"; tab: PaletteTab; subTab: PaletteSubTab };

export function previewsOf(subTab: PaletteSubTab): readonly AutotilePreview[] {
  if (subTab === "All") return AUTOTILE_PREVIEWS;
  if (subTab === "A5") return [];
  return AUTOTILE_PREVIEWS.filter((p) => p.category === subTab);
}

/** Rows of the picture (32 pixels each); `xpSheetHeight` is the XP tileset sheet's, when loaded. */
export function pictureRows(view: PaletteView, xpSheetHeight: number | null): number {
  if (view.face === "xp") return 1 + Math.max(16, Math.ceil((xpSheetHeight ?? 512) / 32));
  if (view.tab !== "A" || view.subTab === "All") return 32;
  if (view.subTab === "A5") return 16;
  return Math.max(1, Math.ceil(previewsOf(view.subTab).length / 8));
}

export type PaletteCell =
  { kind: "tile"; tileId: number } | { kind: "autotile"; tileId: number; preview: AutotilePreview | null };

/** What a cell of the picture holds. */
export function paletteCell(view: PaletteView, col: number, row: number): PaletteCell {
  if (view.face === "xp") {
    const tileId = paletteCellTileId("A", col, row, null, 0, "xp");
    return row === 0 && col > 0 ? { kind: "autotile", tileId, preview: null } : { kind: "tile", tileId };
  }
  if (view.tab !== "A") return { kind: "tile", tileId: paletteCellTileId(view.tab, col, row, null, 0, "vx") };
  if (view.subTab === "A5" || (view.subTab === "All" && row >= 16)) {
    const r = view.subTab === "All" ? row - 16 : row;
    return { kind: "tile", tileId: paletteCellTileId("A", col, r, "A5", 0, "vx") };
  }
  const preview = previewsOf(view.subTab)[row * 8 + col] ?? null;
  const tileId = preview ? paletteCellTileId("A", col, row, preview.category, preview.subIndex, "vx") : TILE_A1_FIRST;
  return { kind: "autotile", tileId, preview };
}

function tabOf(view: PaletteView): PaletteTab {
  return view.face === "xp" ? "A" : view.tab;
}

export function blockAt(view: PaletteView, col: number, row: number, cols = 1, rows = 1): TileBlock {
  const tiles = Array.from({ length: rows }, (_, r) =>
    Array.from({ length: cols }, (_, c) => paletteCell(view, col + c, row + r).tileId),
  );
  // The first tile as it is: on XP the no-tile cell picks 0, so that stamping and filling clear.
  return { tab: tabOf(view), col, row, cols, rows, tileId: tiles[0][0], tiles };
}

export interface PickLimits {
  /** Rows of the picture. */
  rows: number;
  /** XP: the rows the loaded tileset sheet has (0 before it loads); cells below cannot be picked. */
  xpSheetRows?: number;
}

export interface PaletteCellPos {
  col: number;
  row: number;
}

function lastPickableRow(view: PaletteView, limits: PickLimits): number {
  return view.face === "xp" ? Math.min(limits.rows - 1, limits.xpSheetRows ?? 0) : limits.rows - 1;
}

/** The cell a press picks, kept inside the picture; null for XP rows the sheet does not have. */
export function pressCell(view: PaletteView, col: number, row: number, limits: PickLimits): PaletteCellPos | null {
  const cell = { col: clamp(Math.floor(col), 0, 7), row: clamp(Math.floor(row), 0, limits.rows - 1) };
  return cell.row > lastPickableRow(view, limits) ? null : cell;
}

function picksOneAutotile(view: PaletteView, start: PaletteCellPos): boolean {
  if (view.face === "xp") return start.row === 0;
  return view.tab === "A" && view.subTab !== "A5" && start.row < 16;
}

/** The block from the drag's start to the current cell, by the palette's picking rules. */
export function dragBlock(
  view: PaletteView,
  start: PaletteCellPos,
  current: PaletteCellPos,
  limits: PickLimits,
): TileBlock {
  const col = clamp(Math.floor(current.col), 0, 7);
  let row = clamp(Math.floor(current.row), 0, lastPickableRow(view, limits));
  if (view.face === "xp" && start.row !== 0) row = Math.max(1, row);
  if (view.face === "vx" && view.tab === "A" && view.subTab === "All" && start.row >= 16) row = Math.max(16, row);
  const left = Math.min(start.col, col);
  const top = Math.min(start.row, row);
  if (picksOneAutotile(view, start)) return blockAt(view, left, top);
  return blockAt(view, left, top, Math.abs(col - start.col) + 1, Math.abs(row - start.row) + 1);
}

/** The block chosen with a tab or sub-tab button: the first cell of what it shows. */
export function firstBlockOf(view: PaletteView): TileBlock {
  return blockAt(view, 0, 0);
}

/** The block a map starts with: XP's first tileset tile, else the first A5 tile (as shown under All). */
export function defaultTileBlock(space: TileIdSpace): TileBlock {
  return space === "xp" ? blockAt({ face: "xp" }, 0, 1) : blockAt({ face: "vx", tab: "A", subTab: "All" }, 0, 16);
}
