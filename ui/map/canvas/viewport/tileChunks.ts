// Tile layers drawn from chunk caches: each layer is cut into square chunks of cells, each chunk
// drawn once into its own small picture at the current zoom and then copied to the screen. A
// chunk keeps the ids it was drawn from; when it is next shown it compares them with the layer and
// redraws only the cells that changed, whoever changed them. Animated water keeps one picture per
// look it has shown, so that the water's frames cost a copy, not a redraw of every chunk.

import { drawsOverOcean, getTileDrawInfo } from "../../model/drawInfo";
import {
  A1_AUTOTILES,
  A1_FRAME_CYCLE,
  getAutotileInfo,
  TILE_A1_FIRST,
  type TileIdSpace,
  type TilesetRecord,
} from "../../model/tileIds";
import type { TilesetSheets } from "../../render/sheets";
import {
  rasterRecipe,
  readSheetPixels,
  samplingTable,
  tileRecipe,
  type SheetPixelMap,
  type TileRecipe,
} from "./tileRaster";

export interface TileSource {
  /** The layers to draw, each width x height ids row by row. */
  layers: readonly Uint16Array[];
  width: number;
  height: number;
  space: TileIdSpace;
  tileset: TilesetRecord | null | undefined;
  sheets: TilesetSheets;
}

/** A rectangle in map pixels. */
export interface PixelRect {
  x: number;
  y: number;
  w: number;
  h: number;
}

/** A chunk's picture: pixels are put into it, and it is copied onto the screen. */
export interface Picture {
  readonly image: CanvasImageSource;
  readonly width: number;
  readonly height: number;
  /** Replaces the pixels of a w x h rectangle at (x, y). */
  put(pixels: Uint32Array, w: number, h: number, x: number, y: number): void;
  /** Becomes a copy of another picture of the same size. */
  copy(from: Picture): void;
  /** Takes another size; what it showed is gone. */
  resize(width: number, height: number): void;
  /** Gives its pixels back at once (a size of nothing), to be resized when used again. */
  release(): void;
}

export interface PictureFactory {
  picture(width: number, height: number): Picture;
  sheetPixels(sheets: TilesetSheets): SheetPixelMap;
}

/** The size-keeping part of a canvas picture: its size, a new size, and giving its pixels back. */
export type SizedPicture = Pick<Picture, "image" | "width" | "height" | "resize" | "release">;

/** A canvas of the given size, its 2D context, and the size-keeping part of a picture over it. */
export function sizedCanvas(width: number, height: number) {
  const canvas = document.createElement("canvas");
  canvas.width = width;
  canvas.height = height;
  const picture: SizedPicture = {
    image: canvas,
    get width() {
      return canvas.width;
    },
    get height() {
      return canvas.height;
    },
    resize(w, h) {
      canvas.width = w;
      canvas.height = h;
    },
    release() {
      canvas.width = 0;
      canvas.height = 0;
    },
  };
  return { canvas, ctx: canvas.getContext("2d"), picture };
}

const canvasPictures: PictureFactory = {
  picture(width, height) {
    const { canvas, ctx, picture } = sizedCanvas(width, height);
    const drawing: Pick<Picture, "put" | "copy"> = {
      put(pixels, w, h, x, y) {
        ctx?.putImageData(
          new ImageData(new Uint8ClampedArray(pixels.buffer as ArrayBuffer, pixels.byteOffset, w * h * 4), w, h),
          x,
          y,
        );
      },
      copy(from) {
        ctx?.clearRect(0, 0, canvas.width, canvas.height);
        ctx?.drawImage(from.image, 0, 0);
      },
    };
    // Assigned onto the sized part, so that its size stays read from the canvas.
    return Object.assign(picture, drawing);
  },
  sheetPixels: readSheetPixels,
};

/** How a tile moves with the water frames: not at all, the forth-and-back blobs, or the waterfalls. */
const STILL = 0;
const BLOB = 1;
const FALL = 2;

function tileAnimation(tileId: number, layerIndex: number, space: TileIdSpace): number {
  if (space !== "vx") return STILL;
  const info = getAutotileInfo(tileId);
  if (!info || info.category !== "A1") return STILL;
  // Decorations do not move, but the ocean drawn under them on the ground layer does.
  if (layerIndex === 0 && drawsOverOcean(tileId, space)) return BLOB;
  const block = A1_AUTOTILES[info.autotileId].block;
  if (block === "decoration") return STILL;
  return block === "waterfall" ? FALL : BLOB;
}

/** The look of a chunk at a water frame, from what moves in it: frames with the same key look alike. */
function lookKey(animation: number, frame: number): string {
  const f = Math.abs(Math.trunc(frame)) || 0;
  return `${animation & BLOB ? A1_FRAME_CYCLE[f % 4] : "-"}${animation & FALL ? f % 3 : "-"}`;
}

/** Cells per chunk side for a tile size: chunks of roughly 256-512 pixels. */
export function chunkCellsFor(tilePx: number): number {
  const wanted = 384 / Math.max(1, tilePx);
  return Math.min(32, Math.max(8, 2 ** Math.round(Math.log2(wanted))));
}

interface ChunkRect {
  x0: number;
  y0: number;
  w: number;
  h: number;
}

interface Chunk {
  /** The ids the pictures show (null: never drawn, or dropped). */
  ids: Uint16Array | null;
  animation: number;
  /** Cells (indexes within the chunk) that move with the water. */
  animated: number[];
  empty: boolean;
  /** Pictures by look, each with a water frame it was drawn at. */
  pictures: Map<string, { picture: Picture; frame: number }>;
  lastUsed: number;
}

export interface DrawStats {
  /** Chunks that could not be drawn within this frame's time; draw again to finish them. */
  pending: number;
}

/** Few changed cells are put one by one; beyond this share of a chunk it is drawn afresh. */
const PATCH_SHARE = 1 / 8;
const SPARE_PICTURES = 32;
/** Released pictures kept for reuse (they hold no pixels). */
const RELEASED_PICTURES = 1024;

export class TileChunkCache {
  private source: TileSource | null = null;
  private sheets: SheetPixelMap = {};
  private tilePx = 32;
  private cells = 16;
  private table = samplingTable(32);
  private chunks: Map<number, Chunk>[] = [];
  private pixels = 0;
  private stamp = 0;
  /** Pictures dropped from the cache, to be drawn over rather than made anew. */
  private spare: Picture[] = [];
  /** Pictures given back (no pixels), resized when needed again rather than made anew. */
  private released: Picture[] = [];
  /** When each picture was last drawn into, by a counter: what a composite of it goes by. */
  private readonly marks = new WeakMap<Picture, number>();
  private mark = 0;
  private recipes = new Map<number, CellRecipe | null>();
  private scratch = new Uint32Array(0);
  /** Cells drawn since made (for tests and benchmarks). */
  cellsDrawn = 0;

  constructor(
    private readonly factory: PictureFactory = canvasPictures,
    /** Pixels of chunk pictures kept beyond those on screen. */
    private readonly budgetPixels = 24_000_000,
    private readonly now: () => number = () => performance.now(),
  ) {}

  /**
   * Sets what is drawn and at which tile size; anything but the layers' contents starts afresh.
   * Answers whether it did (nothing drawn before is kept).
   */
  configure(source: TileSource, tilePx: number): boolean {
    const old = this.source;
    const sameSheets = old?.sheets === source.sheets;
    const same =
      old !== null &&
      sameSheets &&
      tilePx === this.tilePx &&
      old.width === source.width &&
      old.height === source.height &&
      old.space === source.space &&
      old.tileset === source.tileset &&
      old.layers.length === source.layers.length;
    this.source = source;
    if (same) return false;
    if (!sameSheets) this.sheets = this.factory.sheetPixels(source.sheets);
    this.tilePx = tilePx;
    this.cells = chunkCellsFor(tilePx);
    this.table = samplingTable(tilePx);
    this.recipes = new Map();
    this.releaseAll(source.layers.length);
    return true;
  }

  /** Drops every picture; their pixels are given back at once, not when they are collected. */
  clear(): void {
    this.releaseAll(this.chunks.length);
  }

  private releaseAll(layers: number): void {
    for (const map of this.chunks) for (const chunk of map.values()) this.dropPictures(chunk, false);
    for (const picture of this.spare) this.release(picture);
    this.chunks = Array.from({ length: layers }, () => new Map());
    this.pixels = 0;
    this.spare = [];
  }

  private release(picture: Picture): void {
    picture.release();
    if (this.released.length < RELEASED_PICTURES) this.released.push(picture);
  }

  /** The tile size drawn at, and a chunk's side in pixels. */
  get tileSize(): number {
    return this.tilePx;
  }

  get chunkSpan(): number {
    return this.cells * this.tilePx;
  }

  /** The whole map's size in pixels at the tile size drawn at. */
  mapPixels(): { width: number; height: number } {
    const source = this.source;
    return { width: (source?.width ?? 0) * this.tilePx, height: (source?.height ?? 0) * this.tilePx };
  }

  /** The counter value of the last drawing into `picture` (0: none since it was made). */
  markOf(picture: Picture): number {
    return this.marks.get(picture) ?? 0;
  }

  get cachedPixels(): number {
    return this.pixels;
  }

  /** Starts a frame: every chunk drawn from now on counts as in use. */
  beginFrame(): void {
    this.stamp++;
  }

  /**
   * Copies the chunks of one layer that meet `view` (map pixels) onto `ctx`, whose origin is the
   * view's top left corner. New chunks are drawn while `deadline` (a time of `now`) has not
   * passed; the others count as pending.
   */
  drawLayer(
    ctx: CanvasRenderingContext2D,
    layerIndex: number,
    view: PixelRect,
    frame: number,
    deadline: number,
    stats: DrawStats,
  ): void {
    const source = this.source;
    if (!source?.layers[layerIndex]) return;
    const span = this.cells * this.tilePx;
    const across = Math.ceil(source.width / this.cells);
    const cx0 = Math.max(0, Math.floor(view.x / span));
    const cy0 = Math.max(0, Math.floor(view.y / span));
    const cx1 = Math.min(across - 1, Math.floor((view.x + view.w - 1) / span));
    const cy1 = Math.min(Math.ceil(source.height / this.cells) - 1, Math.floor((view.y + view.h - 1) / span));
    for (let cy = cy0; cy <= cy1; cy++) {
      for (let cx = cx0; cx <= cx1; cx++) {
        const picture = this.pictureOf(layerIndex, cy * across + cx, cx, cy, frame, deadline, stats);
        if (picture) ctx.drawImage(picture.image, cx * span - view.x, cy * span - view.y);
      }
    }
  }

  /**
   * The picture of one layer's chunk (cx, cy) at the frame's look, drawn when needed while the
   * deadline allows; null when the chunk is empty or was left for later (counted in `stats`).
   */
  layerPicture(
    layerIndex: number,
    cx: number,
    cy: number,
    frame: number,
    deadline: number,
    stats: DrawStats,
  ): Picture | null {
    const source = this.source;
    if (!source?.layers[layerIndex]) return null;
    const across = Math.ceil(source.width / this.cells);
    return this.pictureOf(layerIndex, cy * across + cx, cx, cy, frame, deadline, stats);
  }

  /** The chunks across and down the map. */
  chunkGrid(): { across: number; down: number } {
    const source = this.source;
    if (!source) return { across: 0, down: 0 };
    return { across: Math.ceil(source.width / this.cells), down: Math.ceil(source.height / this.cells) };
  }

  /** Drops the least recently shown pictures beyond the budget; those shown this frame stay. */
  endFrame(): void {
    if (this.pixels <= this.budgetPixels) return;
    const idle: Chunk[] = [];
    for (const map of this.chunks)
      for (const chunk of map.values()) if (chunk.lastUsed !== this.stamp && chunk.pictures.size > 0) idle.push(chunk);
    idle.sort((a, b) => a.lastUsed - b.lastUsed);
    for (const chunk of idle) {
      if (this.pixels <= this.budgetPixels) break;
      this.dropPictures(chunk);
      chunk.ids = null;
    }
  }

  /** Drops a chunk's pictures: kept as spares to draw over while there is room, else released. */
  private dropPictures(chunk: Chunk, reuse = true): void {
    for (const { picture } of chunk.pictures.values()) {
      this.pixels -= picture.width * picture.height;
      if (reuse && this.spare.length < SPARE_PICTURES) this.spare.push(picture);
      else this.release(picture);
    }
    chunk.pictures.clear();
  }

  private newPicture(width: number, height: number): Picture {
    const index = this.spare.findIndex((p) => p.width === width && p.height === height);
    if (index >= 0) return this.spare.splice(index, 1)[0];
    const reused = this.released.pop();
    if (!reused) return this.factory.picture(width, height);
    reused.resize(width, height);
    return reused;
  }

  /** A zeroed buffer of at least `length` pixels, shared by every drawing. */
  private buffer(length: number): Uint32Array {
    if (this.scratch.length < length) this.scratch = new Uint32Array(length);
    const view = this.scratch.subarray(0, length);
    view.fill(0);
    return view;
  }

  private chunkRect(cx: number, cy: number): ChunkRect {
    const source = this.source!;
    const x0 = cx * this.cells;
    const y0 = cy * this.cells;
    return { x0, y0, w: Math.min(this.cells, source.width - x0), h: Math.min(this.cells, source.height - y0) };
  }

  private pictureOf(
    layerIndex: number,
    key: number,
    cx: number,
    cy: number,
    frame: number,
    deadline: number,
    stats: DrawStats,
  ): Picture | null {
    const map = this.chunks[layerIndex];
    let chunk = map.get(key);
    if (!chunk) {
      chunk = { ids: null, animation: STILL, animated: [], empty: true, pictures: new Map(), lastUsed: 0 };
      map.set(key, chunk);
    }
    chunk.lastUsed = this.stamp;
    const rect = this.chunkRect(cx, cy);
    if (!chunk.ids) {
      if (this.now() > deadline) {
        stats.pending++;
        return null;
      }
      this.readIds(chunk, layerIndex, rect);
    } else {
      const changed = this.changedCells(chunk, layerIndex, rect);
      if (changed.length > 0) this.patch(chunk, layerIndex, rect, changed);
    }
    if (chunk.empty) return null;
    const look = chunk.pictures.get(lookKey(chunk.animation, frame));
    if (look) return look.picture;
    // Another look of the water stands in until there is time for this one.
    const other = chunk.pictures.values().next().value;
    if (other && this.now() > deadline) {
      stats.pending++;
      return other.picture;
    }
    return this.addPicture(chunk, layerIndex, rect, frame);
  }

  /** The cells whose ids differ from what the chunk shows. */
  private changedCells(chunk: Chunk, layerIndex: number, rect: ChunkRect): number[] {
    const ids = chunk.ids!;
    const layer = this.source!.layers[layerIndex];
    const width = this.source!.width;
    const changed: number[] = [];
    for (let y = 0; y < rect.h; y++) {
      const row = (rect.y0 + y) * width + rect.x0;
      const local = y * rect.w;
      for (let x = 0; x < rect.w; x++) if (layer[row + x] !== ids[local + x]) changed.push(local + x);
    }
    return changed;
  }

  /** Reads the chunk's ids from the layer, with what moves in it and whether anything is drawn. */
  private readIds(chunk: Chunk, layerIndex: number, rect: ChunkRect): void {
    const { layers, width, space } = this.source!;
    const layer = layers[layerIndex];
    const ids = chunk.ids ?? new Uint16Array(rect.w * rect.h);
    let animation = STILL;
    let empty = true;
    const animated: number[] = [];
    for (let y = 0; y < rect.h; y++) {
      for (let x = 0; x < rect.w; x++) {
        const id = layer[(rect.y0 + y) * width + rect.x0 + x];
        const local = y * rect.w + x;
        ids[local] = id;
        if (id === 0) continue;
        empty = false;
        const moves = tileAnimation(id, layerIndex, space);
        if (moves !== STILL) {
          animation |= moves;
          animated.push(local);
        }
      }
    }
    Object.assign(chunk, { ids, animation, animated, empty });
  }

  /** Puts the changed cells into the picture of one look; the pictures of other looks go. */
  private patch(chunk: Chunk, layerIndex: number, rect: ChunkRect, changed: number[]): void {
    const [key, kept] = chunk.pictures.entries().next().value ?? [];
    if (key !== undefined && kept) {
      chunk.pictures.delete(key);
      this.pixels -= kept.picture.width * kept.picture.height;
    }
    this.dropPictures(chunk);
    this.readIds(chunk, layerIndex, rect);
    if (!kept || chunk.empty) return;
    if (changed.length > rect.w * rect.h * PATCH_SHARE) {
      this.drawWhole(kept.picture, chunk, layerIndex, rect, kept.frame);
    } else {
      this.drawCells(kept.picture, chunk, layerIndex, rect, changed, kept.frame);
    }
    this.keep(chunk, kept.picture, kept.frame);
  }

  /** A picture of the chunk at a frame: for another look of the water, a copy with the moving cells redrawn. */
  private addPicture(chunk: Chunk, layerIndex: number, rect: ChunkRect, frame: number): Picture {
    const picture = this.newPicture(rect.w * this.tilePx, rect.h * this.tilePx);
    const from = chunk.pictures.values().next().value;
    if (from && chunk.animated.length <= rect.w * rect.h * PATCH_SHARE) {
      picture.copy(from.picture);
      this.drawCells(picture, chunk, layerIndex, rect, chunk.animated, frame);
    } else {
      this.drawWhole(picture, chunk, layerIndex, rect, frame);
    }
    this.keep(chunk, picture, frame);
    return picture;
  }

  private keep(chunk: Chunk, picture: Picture, frame: number): void {
    this.marks.set(picture, ++this.mark);
    chunk.pictures.set(lookKey(chunk.animation, frame), { picture, frame });
    this.pixels += picture.width * picture.height;
  }

  private drawWhole(picture: Picture, chunk: Chunk, layerIndex: number, rect: ChunkRect, frame: number): void {
    const size = this.tilePx;
    const w = rect.w * size;
    const pixels = this.buffer(w * rect.h * size);
    const ids = chunk.ids!;
    for (let i = 0; i < ids.length; i++) {
      if (ids[i] !== 0)
        this.rasterCell(pixels, w, (i % rect.w) * size, Math.floor(i / rect.w) * size, ids[i], layerIndex, frame);
    }
    picture.put(pixels, w, rect.h * size, 0, 0);
  }

  private drawCells(
    picture: Picture,
    chunk: Chunk,
    layerIndex: number,
    rect: ChunkRect,
    cells: readonly number[],
    frame: number,
  ): void {
    const size = this.tilePx;
    for (const i of cells) {
      const pixels = this.buffer(size * size);
      const id = chunk.ids![i];
      if (id !== 0) this.rasterCell(pixels, size, 0, 0, id, layerIndex, frame);
      picture.put(pixels, size, size, (i % rect.w) * size, Math.floor(i / rect.w) * size);
    }
  }

  /** One cell's tile; on the ground layer deep sea and the A1 decorations lie over the ocean. */
  private rasterCell(
    out: Uint32Array,
    outWidth: number,
    dx: number,
    dy: number,
    id: number,
    layerIndex: number,
    frame: number,
  ): void {
    const recipe = this.recipeOf(id, layerIndex, frame);
    if (!recipe) return;
    this.cellsDrawn++;
    if (recipe.ocean) rasterRecipe(out, outWidth, dx, dy, this.tilePx, recipe.ocean, this.table, false);
    if (recipe.tile) rasterRecipe(out, outWidth, dx, dy, this.tilePx, recipe.tile, this.table, !!recipe.ocean);
  }

  /**
   * How a tile id is drawn at a water frame (null: it draws nothing), worked out once: the same
   * tiles fill most of a map. Kept until the sheets, the tileset or the id space change.
   */
  private recipeOf(id: number, layerIndex: number, frame: number): CellRecipe | null {
    const ground = layerIndex === 0;
    const key = ((Math.abs(Math.trunc(frame)) % 12) * 2 + (ground ? 1 : 0)) * 65536 + id;
    const known = this.recipes.get(key);
    if (known !== undefined) return known;
    const { space, tileset } = this.source!;
    const info = getTileDrawInfo(id, frame, space, tileset);
    let recipe: CellRecipe | null = null;
    if (info) {
      const oceanInfo =
        ground && drawsOverOcean(id, space) ? getTileDrawInfo(TILE_A1_FIRST, frame, space, tileset) : null;
      recipe = {
        tile: tileRecipe(info, this.sheets),
        ocean: oceanInfo ? tileRecipe(oceanInfo, this.sheets) : null,
      };
    }
    this.recipes.set(key, recipe);
    return recipe;
  }
}

/** A cell's tile and, under deep sea and the A1 decorations, the ocean; null where a sheet is missing. */
interface CellRecipe {
  tile: TileRecipe | null;
  ocean: TileRecipe | null;
}
