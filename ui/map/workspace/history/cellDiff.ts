// Cell differences of one layer: the cells of a rectangle before and after a change. The canvas
// paints into the layers in place, so the state of the current step is kept in a baseline copy
// of the layers; a commit reads the old cells from it and moves it on.
import { clampRect, type CellRect } from "../../canvas/view/viewModel";

export interface CellDiff {
  layer: number;
  rect: CellRect;
  before: Uint16Array;
  after: Uint16Array;
}

function readRect(layer: Uint16Array, width: number, rect: CellRect): Uint16Array {
  const rowLength = rect.x1 - rect.x0 + 1;
  const out = new Uint16Array(rowLength * (rect.y1 - rect.y0 + 1));
  for (let y = rect.y0, i = 0; y <= rect.y1; y++, i += rowLength) {
    const start = y * width + rect.x0;
    out.set(layer.subarray(start, start + rowLength), i);
  }
  return out;
}

function writeRect(layer: Uint16Array, width: number, rect: CellRect, cells: Uint16Array): void {
  const rowLength = rect.x1 - rect.x0 + 1;
  for (let y = rect.y0, i = 0; y <= rect.y1; y++, i += rowLength) {
    layer.set(cells.subarray(i, i + rowLength), y * width + rect.x0);
  }
}

/**
 * The difference a commit made in a rectangle of one layer: the baseline's cells before, the
 * layer's cells after. The baseline takes the new cells. Null when no cell of it changed.
 */
export function takeCellDiff(
  baseline: Uint16Array[],
  layers: readonly Uint16Array[],
  width: number,
  height: number,
  layer: number,
  rect: CellRect,
): CellDiff | null {
  const base = baseline[layer];
  const current = layers[layer];
  const area = clampRect(rect, width, height);
  if (!base || !current || !area) return null;
  const before = readRect(base, width, area);
  const after = readRect(current, width, area);
  let changed = false;
  for (let i = 0; i < before.length && !changed; i++) changed = before[i] !== after[i];
  if (!changed) return null;
  writeRect(base, width, area, after);
  return { layer, rect: area, before, after };
}

/** Writes one side of a difference into the layers and the baseline alike. */
export function applyCellDiff(
  diff: CellDiff,
  side: "before" | "after",
  layers: readonly Uint16Array[],
  baseline: Uint16Array[],
  width: number,
): void {
  const cells = diff[side];
  const layer = layers[diff.layer];
  if (layer) writeRect(layer, width, diff.rect, cells);
  const base = baseline[diff.layer];
  if (base) writeRect(base, width, diff.rect, cells);
}
