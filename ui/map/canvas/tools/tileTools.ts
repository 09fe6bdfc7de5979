// The four tile tools as edits of one layer, written in place. Each gives back the rectangle of
// cells it may have changed (the written cells and the autotiles recomputed around them) and
// whether any cell really changed.

import { floodFillTiles, recomputeAutotileRect } from "../../model/autotiles";
import type { TileIdSpace } from "../../model/tileIds";
import type { TileBlock } from "../../palette/paletteModel";
import { clampRect, type Cell, type CellRect } from "../view/viewModel";

export interface PaintTarget {
  layer: Uint16Array;
  width: number;
  height: number;
  space: TileIdSpace;
}

export interface TileEdit {
  rect: CellRect;
  changed: boolean;
}

/** The block's tile at (row, col); its first tile where the block has none. 0 is a tile like any other. */
function blockTile(block: TileBlock, row: number, col: number): number {
  const tile = block.tiles?.[row]?.[col];
  return typeof tile === "number" && Number.isInteger(tile) ? tile : block.tileId;
}

function blockSize(block: TileBlock): { cols: number; rows: number } {
  const count = (value: number) => (Number.isInteger(value) && value > 0 ? value : 1);
  return { cols: count(block.cols), rows: count(block.rows) };
}

/** Runs a write, then recomputes `area`; tells whether any cell of the area differs afterwards. */
function edit(target: PaintTarget, area: CellRect, write: () => void): TileEdit | null {
  const rect = clampRect(area, target.width, target.height);
  if (!rect) return null;
  const { layer, width } = target;
  const rowLength = rect.x1 - rect.x0 + 1;
  const before = new Uint16Array(rowLength * (rect.y1 - rect.y0 + 1));
  for (let y = rect.y0; y <= rect.y1; y++)
    before.set(layer.subarray(y * width + rect.x0, y * width + rect.x1 + 1), (y - rect.y0) * rowLength);
  write();
  recomputeAutotileRect(layer, rect.x0, rect.y0, rect.x1, rect.y1, width, target.height, target.space);
  let changed = false;
  for (let y = rect.y0; y <= rect.y1 && !changed; y++) {
    for (let x = rect.x0; x <= rect.x1; x++) {
      if (layer[y * width + x] !== before[(y - rect.y0) * rowLength + x - rect.x0]) {
        changed = true;
        break;
      }
    }
  }
  return { rect, changed };
}

function onMap(target: PaintTarget, x: number, y: number): boolean {
  return x >= 0 && y >= 0 && x < target.width && y < target.height;
}

/** Writes the block with its top left at the cell; cells off the map are left out. */
export function stampBlock(target: PaintTarget, cell: Cell, block: TileBlock): TileEdit | null {
  if (!onMap(target, cell.x, cell.y)) return null;
  const { cols, rows } = blockSize(block);
  return edit(target, { x0: cell.x - 1, y0: cell.y - 1, x1: cell.x + cols, y1: cell.y + rows }, () => {
    for (let r = 0; r < rows; r++) {
      for (let c = 0; c < cols; c++) {
        const x = cell.x + c;
        const y = cell.y + r;
        if (onMap(target, x, y)) target.layer[y * target.width + x] = blockTile(block, r, c);
      }
    }
  });
}

/** Clears one cell. */
export function eraseCell(target: PaintTarget, cell: Cell): TileEdit | null {
  if (!onMap(target, cell.x, cell.y)) return null;
  return edit(target, { x0: cell.x - 1, y0: cell.y - 1, x1: cell.x + 1, y1: cell.y + 1 }, () => {
    target.layer[cell.y * target.width + cell.x] = 0;
  });
}

/**
 * Fills the 4-connected region of the cell's id with `tileId`. Shapes are recomputed over the
 * region's bounds and one cell around: recomputing the whole layer would also rewrite autotiles
 * far away that were given their shape by hand. Null when the region already holds the id.
 */
export function fillRegion(target: PaintTarget, cell: Cell, tileId: number): TileEdit | null {
  const cells = floodFillTiles(target.layer, cell.x, cell.y, tileId, target.width, target.height);
  if (cells.length === 0) return null;
  let x0 = cell.x;
  let y0 = cell.y;
  let x1 = cell.x;
  let y1 = cell.y;
  for (const c of cells) {
    if (c.x < x0) x0 = c.x;
    if (c.x > x1) x1 = c.x;
    if (c.y < y0) y0 = c.y;
    if (c.y > y1) y1 = c.y;
  }
  return edit(target, { x0: x0 - 1, y0: y0 - 1, x1: x1 + 1, y1: y1 + 1 }, () => {
    for (const c of cells) target.layer[c.y * target.width + c.x] = c.tileId;
  });
}

/** Fills the rectangle between two cells with the block repeated as a pattern, or with 0 (`block` null). */
export function fillRectangle(target: PaintTarget, from: Cell, to: Cell, block: TileBlock | null): TileEdit | null {
  const inner = clampRect({ x0: from.x, y0: from.y, x1: to.x, y1: to.y }, target.width, target.height);
  if (!inner) return null;
  const size = block ? blockSize(block) : { cols: 1, rows: 1 };
  return edit(target, { x0: inner.x0 - 1, y0: inner.y0 - 1, x1: inner.x1 + 1, y1: inner.y1 + 1 }, () => {
    for (let y = inner.y0; y <= inner.y1; y++) {
      for (let x = inner.x0; x <= inner.x1; x++) {
        target.layer[y * target.width + x] = block
          ? blockTile(block, (y - inner.y0) % size.rows, (x - inner.x0) % size.cols)
          : 0;
      }
    }
  });
}
