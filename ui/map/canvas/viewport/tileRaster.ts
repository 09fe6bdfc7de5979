// Tiles copied pixel by pixel from their sheets into a picture's pixels. Building a chunk this
// way costs a fraction of drawing each 16 x 16 piece with drawImage, which in a canvas without a
// GPU costs microseconds a call. Sampling is nearest-neighbour at the pixel centres, as drawImage
// without smoothing does.

import type { SheetSlot, TileDrawInfo } from "../../model/drawInfo";
import type { TilesetSheets } from "../../render/sheets";

export interface SheetPixels {
  width: number;
  height: number;
  /** One RGBA pixel per entry, row by row. */
  data: Uint32Array;
}

export type SheetPixelMap = Partial<Record<SheetSlot, SheetPixels>>;

/** The pixels of every loaded sheet. */
export function readSheetPixels(sheets: TilesetSheets): SheetPixelMap {
  const out: SheetPixelMap = {};
  for (const [slot, image] of Object.entries(sheets) as [SheetSlot, HTMLImageElement | undefined][]) {
    const width = image ? image.naturalWidth || image.width : 0;
    const height = image ? image.naturalHeight || image.height : 0;
    if (!image || width === 0 || height === 0) continue;
    const canvas = document.createElement("canvas");
    canvas.width = width;
    canvas.height = height;
    const ctx = canvas.getContext("2d", { willReadFrequently: true });
    if (!ctx) continue;
    ctx.drawImage(image, 0, 0);
    out[slot] = { width, height, data: new Uint32Array(ctx.getImageData(0, 0, width, height).data.buffer) };
  }
  return out;
}

/** For each pixel of a cell of `size` pixels, the tile pixel (0-31) it shows. */
export function samplingTable(size: number): Uint8Array {
  const table = new Uint8Array(size);
  for (let i = 0; i < size; i++) table[i] = Math.min(31, Math.floor(((i + 0.5) * 32) / size));
  return table;
}

const LITTLE_ENDIAN = new Uint8Array(new Uint32Array([1]).buffer)[0] === 1;

function alphaOf(pixel: number): number {
  return LITTLE_ENDIAN ? pixel >>> 24 : pixel & 0xff;
}

/** `top` over `bottom`, both unpremultiplied RGBA. */
function over(top: number, bottom: number): number {
  const a = alphaOf(top);
  if (a === 255 || alphaOf(bottom) === 0) return top;
  if (a === 0) return bottom;
  const t = new Uint8Array(new Uint32Array([top]).buffer);
  const b = new Uint8Array(new Uint32Array([bottom]).buffer);
  const [ai, ci] = LITTLE_ENDIAN ? [3, 0] : [0, 1];
  const ta = t[ai] / 255;
  const ba = b[ai] / 255;
  const outA = ta + ba * (1 - ta);
  const r = new Uint8Array(4);
  for (let c = ci; c < ci + 3; c++) r[c] = Math.round((t[c] * ta + b[c] * ba * (1 - ta)) / outA);
  r[ai] = Math.round(outA * 255);
  return new Uint32Array(r.buffer)[0];
}

function scaledRow(
  out: Uint32Array,
  o: number,
  from: number,
  to: number,
  data: Uint32Array,
  start: number,
  table: Uint8Array,
): void {
  for (let px = from; px < to; px++) out[o + px] = data[start + (table[px] & 15)];
}

/** A row that may reach beyond the sheet, or lies over what is drawn. */
function carefulRow(
  out: Uint32Array,
  o: number,
  from: number,
  to: number,
  data: Uint32Array,
  sw: number,
  sh: number,
  sx: number,
  sy: number,
  table: Uint8Array,
  blend: boolean,
): void {
  for (let px = from; px < to; px++) {
    const tx = sx + (table[px] & 15);
    const pixel = tx >= 0 && tx < sw && sy >= 0 && sy < sh ? data[sy * sw + tx] : 0;
    out[o + px] = blend ? over(pixel, out[o + px]) : pixel;
  }
}

/** The source squares of a tile's quadrants (TL, TR, BL, BR) on its sheet. */
function quadrantOrigins(info: TileDrawInfo): readonly number[] {
  if (info.type === "standard")
    return [info.srcX, info.srcY, info.srcX + 16, info.srcY, info.srcX, info.srcY + 16, info.srcX + 16, info.srcY + 16];
  const q = info.quadrants;
  const [bx, by] = [info.baseX, info.baseY];
  return [
    bx + q[0][0],
    by + q[0][1],
    bx + q[1][0],
    by + q[1][1],
    bx + q[2][0],
    by + q[2][1],
    bx + q[3][0],
    by + q[3][1],
  ];
}

/** What drawing a tile needs, worked out once for a tile that is drawn many times. */
export interface TileRecipe {
  data: Uint32Array;
  sw: number;
  sh: number;
  /** The quadrants' source corners (TL, TR, BL, BR), x then y. */
  origins: Int32Array;
  /** Whether every quadrant lies on the sheet. */
  inside: boolean;
}

/** The recipe of a tile, or null when its sheet has not loaded. */
export function tileRecipe(info: TileDrawInfo, sheets: SheetPixelMap): TileRecipe | null {
  const sheet = sheets[info.slot];
  if (!sheet) return null;
  const { data, width: sw, height: sh } = sheet;
  const origins = Int32Array.from(quadrantOrigins(info));
  const inside = origins.every((v, i) => v >= 0 && v + 16 <= (i % 2 === 0 ? sw : sh));
  return { data, sw, sh, origins, inside };
}

/**
 * Writes a tile into `out` (a picture `outWidth` pixels wide) at (dx, dy), `size` pixels square.
 * `blend`: lay it over what is there (the ocean under deep sea), else replace.
 */
export function rasterRecipe(
  out: Uint32Array,
  outWidth: number,
  dx: number,
  dy: number,
  size: number,
  recipe: TileRecipe,
  table: Uint8Array,
  blend: boolean,
): void {
  const { data, sw, sh, origins, inside } = recipe;
  const half = size >> 1;
  for (let py = 0; py < size; py++) {
    const ty = table[py];
    const q = ty >> 4;
    const o = (dy + py) * outWidth + dx;
    for (let side = 0; side < 2; side++) {
      const sx = origins[(q * 2 + side) * 2];
      const sy = origins[(q * 2 + side) * 2 + 1] + (ty & 15);
      const from = side === 0 ? 0 : half;
      const to = side === 0 ? half : size;
      if (!inside || blend) {
        carefulRow(out, o, from, to, data, sw, sh, sx, sy, table, blend);
      } else if (size === 32) {
        // At the sheet's own size a quadrant's row is a plain copy.
        const start = sy * sw + sx;
        const at = o + from;
        for (let k = 0; k < 16; k++) out[at + k] = data[start + k];
      } else {
        scaledRow(out, o, from, to, data, sy * sw + sx, table);
      }
    }
  }
}

/**
 * Writes a tile into `out` (a picture `outWidth` pixels wide) at (dx, dy), `size` pixels square.
 * `blend`: lay it over what is there (the ocean under deep sea), else replace. False when its sheet
 * has not loaded.
 */
export function rasterTile(
  out: Uint32Array,
  outWidth: number,
  dx: number,
  dy: number,
  size: number,
  info: TileDrawInfo,
  sheets: SheetPixelMap,
  table: Uint8Array,
  blend: boolean,
): boolean {
  const recipe = tileRecipe(info, sheets);
  if (!recipe) return false;
  rasterRecipe(out, outWidth, dx, dy, size, recipe, table, blend);
  return true;
}
