// Resizing the map's layers, anchored at the top left corner: cells that still fit stay, new
// cells are 0. The undo step keeps the two sizes and only the cells the new size cut off, so a
// resize and its undo restore size and layers together.

export interface MapSizes {
  width: number;
  height: number;
}

export interface ResizeDiff {
  before: MapSizes;
  after: MapSizes;
  /** The map's own `width` and `height` values before and after (absent when the map had none). */
  ownBefore: { width: unknown; height: unknown };
  ownAfter: { width: unknown; height: unknown };
  /** Per layer, the cells of the old size outside the new one, row by row. */
  lost: Uint16Array[];
}

/** A layer rebuilt at a new size: the top left cells that fit, 0 elsewhere. */
export function resizeLayer(layer: Uint16Array, from: MapSizes, to: MapSizes): Uint16Array {
  const out = new Uint16Array(to.width * to.height);
  const width = Math.min(from.width, to.width);
  const height = Math.min(from.height, to.height);
  for (let y = 0; y < height; y++) out.set(layer.subarray(y * from.width, y * from.width + width), y * to.width);
  return out;
}

function isKept(x: number, y: number, to: MapSizes): boolean {
  return x < to.width && y < to.height;
}

/** The cells of `layer` (of size `from`) that a resize to `to` cuts off, row by row. */
export function lostCells(layer: Uint16Array, from: MapSizes, to: MapSizes): Uint16Array {
  const keptCount = Math.min(from.width, to.width) * Math.min(from.height, to.height);
  const out = new Uint16Array(from.width * from.height - keptCount);
  let i = 0;
  for (let y = 0; y < from.height; y++) {
    if (y >= to.height) {
      out.set(layer.subarray(y * from.width, (y + 1) * from.width), i);
      i += from.width;
      continue;
    }
    for (let x = to.width; x < from.width; x++) out[i++] = layer[y * from.width + x];
  }
  return out;
}

/** The layer of size `from` back from its resized form and the cells the resize cut off. */
export function restoreLayer(resized: Uint16Array, diff: ResizeDiff, lost: Uint16Array): Uint16Array {
  const { before: from, after: to } = diff;
  const out = resizeLayer(resized, to, from);
  let i = 0;
  for (let y = 0; y < from.height; y++) {
    for (let x = 0; x < from.width; x++) {
      if (!isKept(x, y, to)) out[y * from.width + x] = lost[i++];
    }
  }
  return out;
}
