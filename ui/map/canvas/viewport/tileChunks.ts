// Tile layers drawn from chunk caches: each layer is cut into square chunks of cells, each chunk
// drawn once into its own small canvas at the current zoom and then copied to the screen. A chunk
// keeps the ids it was drawn from; when it is next shown it compares them with the layer and
// redraws only the cells that changed, whoever changed them. Animated water keeps one picture per
// frame it has shown, made from another picture by redrawing only its animated cells, so that
// the water's frames cost a copy, not a redraw of every chunk.

import { drawsOverOcean } from "../../model/drawInfo";
import { A1_AUTOTILES, A1_FRAME_CYCLE, getAutotileInfo, type TileIdSpace, type TilesetRecord } from "../../model/tileIds";
import { drawMapTile } from "../../render/drawTile";
import type { TilesetSheets } from "../../render/sheets";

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

export type CanvasFactory = (width: number, height: number) => HTMLCanvasElement;

const defaultFactory: CanvasFactory = (width, height) => {
  const canvas = document.createElement("canvas");
  canvas.width = width;
  canvas.height = height;
  return canvas;
};

/** Animation of a cell: none, the forth-and-back blob frames, or the waterfall's three. */
const STILL = 0;
const BLOB = 1;
const FALL = 2;

/** How a tile moves with the water frames. */
export function tileAnimation(tileId: number, layerIndex: number, space: TileIdSpace): number {
  if (space !== "vx") return STILL;
  const info = getAutotileInfo(tileId);
  if (!info || info.category !== "A1") return STILL;
  // Decorations do not move, but the ocean drawn under them on the ground layer does.
  if (layerIndex === 0 && drawsOverOcean(tileId, space)) return BLOB;
  const block = A1_AUTOTILES[info.autotileId].block;
  if (block === "decoration") return STILL;
  return block === "waterfall" ? FALL : BLOB;
}

/** The picture of a chunk at a water frame, from what moves in it; frames with the same key look alike. */
function pictureKey(animation: number, frame: number): string {
  const f = Math.abs(Math.trunc(frame)) || 0;
  const blob = animation & BLOB ? A1_FRAME_CYCLE[f % 4] : "-";
  const fall = animation & FALL ? f % 3 : "-";
  return `${blob}${fall}`;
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
  /** The ids the pictures show (null: never drawn). */
  ids: Uint16Array | null;
  animation: number;
  /** Indexes (within the chunk) of the cells that move with the water. */
  animated: number[];
  empty: boolean;
  /** Pictures by look, each with a water frame it was drawn at. */
  pictures: Map<string, { canvas: HTMLCanvasElement; frame: number }>;
  lastUsed: number;
}

export interface DrawStats {
  /** Chunks that could not be drawn within this frame's time; draw again to finish them. */
  pending: number;
}

export class TileChunkCache {
  private source: TileSource | null = null;
  private tilePx = 32;
  private cells = 16;
  private chunks: Map<number, Chunk>[] = [];
  private pixels = 0;
  private stamp = 0;

  constructor(
    private readonly makeCanvas: CanvasFactory = defaultFactory,
    /** Pixels of chunk pictures kept beyond those on screen. */
    private readonly budgetPixels = 24_000_000,
    private readonly now: () => number = () => performance.now(),
  ) {}

  /** Sets what is drawn and at which tile size; anything but the layers' contents starts afresh. */
  configure(source: TileSource, tilePx: number): void {
    const old = this.source;
    const same =
      old !== null &&
      tilePx === this.tilePx &&
      old.width === source.width &&
      old.height === source.height &&
      old.space === source.space &&
      old.tileset === source.tileset &&
      old.sheets === source.sheets &&
      old.layers.length === source.layers.length;
    this.source = source;
    if (same) return;
    this.clear();
    this.tilePx = tilePx;
    this.cells = chunkCellsFor(tilePx);
    this.chunks = source.layers.map(() => new Map());
  }

  clear(): void {
    this.chunks = this.chunks.map(() => new Map());
    this.pixels = 0;
  }

  get cachedPixels(): number {
    return this.pixels;
  }

  /** Starts a frame: every chunk drawn from now on counts as in use. */
  beginFrame(): void {
    this.stamp++;
  }

  /**
   * Copies the chunks of one layer that meet `view` (map pixels) onto `ctx`, whose origin is
   * the view's top left corner. New chunks are drawn while `deadline` (a time of `now`) has not
   * passed; the others count as pending.
   */
  drawLayer(ctx: CanvasRenderingContext2D, layerIndex: number, view: PixelRect, frame: number, deadline: number, stats: DrawStats): void {
    const source = this.source;
    const layer = source?.layers[layerIndex];
    if (!source || !layer) return;
    const span = this.cells * this.tilePx;
    const cx0 = Math.max(0, Math.floor(view.x / span));
    const cy0 = Math.max(0, Math.floor(view.y / span));
    const cx1 = Math.min(Math.ceil(source.width / this.cells) - 1, Math.floor((view.x + view.w - 1) / span));
    const cy1 = Math.min(Math.ceil(source.height / this.cells) - 1, Math.floor((view.y + view.h - 1) / span));
    const across = Math.ceil(source.width / this.cells);
    for (let cy = cy0; cy <= cy1; cy++) {
      for (let cx = cx0; cx <= cx1; cx++) {
        const picture = this.picture(layerIndex, cy * across + cx, cx, cy, frame, deadline, stats);
        if (picture) ctx.drawImage(picture, cx * span - view.x, cy * span - view.y);
      }
    }
  }

  /** Drops the least recently shown pictures beyond the budget; those shown this frame stay. */
  endFrame(): void {
    if (this.pixels <= this.budgetPixels) return;
    const all: Chunk[] = [];
    for (const map of this.chunks) for (const chunk of map.values()) if (chunk.lastUsed !== this.stamp) all.push(chunk);
    all.sort((a, b) => a.lastUsed - b.lastUsed);
    for (const chunk of all) {
      if (this.pixels <= this.budgetPixels) break;
      this.dropPictures(chunk);
      chunk.ids = null;
    }
  }

  private dropPictures(chunk: Chunk): void {
    for (const { canvas } of chunk.pictures.values()) this.pixels -= canvas.width * canvas.height;
    chunk.pictures.clear();
  }

  private chunkRect(cx: number, cy: number): ChunkRect {
    const source = this.source!;
    const x0 = cx * this.cells;
    const y0 = cy * this.cells;
    return { x0, y0, w: Math.min(this.cells, source.width - x0), h: Math.min(this.cells, source.height - y0) };
  }

  private picture(layerIndex: number, key: number, cx: number, cy: number, frame: number, deadline: number, stats: DrawStats): HTMLCanvasElement | null {
    const map = this.chunks[layerIndex];
    let chunk = map.get(key);
    if (!chunk) {
      chunk = { ids: null, animation: STILL, animated: [], empty: true, pictures: new Map(), lastUsed: 0 };
      map.set(key, chunk);
    }
    chunk.lastUsed = this.stamp;
    const rect = this.chunkRect(cx, cy);
    const changed = this.changedCells(chunk, layerIndex, rect);
    if (changed === "all") {
      if (this.now() > deadline && chunk.pictures.size === 0 && chunk.ids === null) {
        stats.pending++;
        return null;
      }
      this.rebuild(chunk, layerIndex, rect, frame);
    } else if (changed.length > 0) {
      this.patch(chunk, layerIndex, rect, changed);
    }
    if (chunk.empty) return null;
    return chunk.pictures.get(pictureKey(chunk.animation, frame))?.canvas ?? this.addPicture(chunk, layerIndex, rect, frame);
  }

  /** The cells whose ids differ from what the chunk shows ("all": it shows nothing yet). */
  private changedCells(chunk: Chunk, layerIndex: number, rect: ChunkRect): number[] | "all" {
    const ids = chunk.ids;
    if (!ids) return "all";
    const layer = this.source!.layers[layerIndex];
    const width = this.source!.width;
    const changed: number[] = [];
    for (let y = 0; y < rect.h; y++) {
      const row = (rect.y0 + y) * width + rect.x0;
      const local = y * rect.w;
      for (let x = 0; x < rect.w; x++) if (layer[row + x] !== ids[local + x]) changed.push(local + x);
    }
    // Redrawing most of a chunk cell by cell costs more than drawing it afresh.
    return changed.length > (rect.w * rect.h) / 2 ? "all" : changed;
  }

  /** Reads the chunk's ids from the layer, with what is animated and whether anything is drawn. */
  private readIds(chunk: Chunk, layerIndex: number, rect: ChunkRect): void {
    const { layers, width, space } = this.source!;
    const layer = layers[layerIndex];
    const ids = chunk.ids && chunk.ids.length === rect.w * rect.h ? chunk.ids : new Uint16Array(rect.w * rect.h);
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
    chunk.ids = ids;
    chunk.animation = animation;
    chunk.animated = animated;
    chunk.empty = empty;
  }

  private rebuild(chunk: Chunk, layerIndex: number, rect: ChunkRect, frame: number): void {
    this.dropPictures(chunk);
    this.readIds(chunk, layerIndex, rect);
    if (!chunk.empty) this.addPicture(chunk, layerIndex, rect, frame);
  }

  /** Redraws the changed cells in one picture; the pictures of other frames go. */
  private patch(chunk: Chunk, layerIndex: number, rect: ChunkRect, changed: number[]): void {
    const kept = chunk.pictures.values().next().value;
    this.dropPictures(chunk);
    this.readIds(chunk, layerIndex, rect);
    if (!kept || chunk.empty) return;
    const ctx = kept.canvas.getContext("2d");
    if (ctx) {
      ctx.imageSmoothingEnabled = false;
      for (const i of changed) this.drawCell(ctx, chunk, layerIndex, rect, i, kept.frame);
    }
    // Every cell of the picture is drawn at its frame, so it shows the new ids at that frame.
    this.keep(chunk, kept.frame, kept.canvas);
  }

  /** A picture for another water frame: a copy of one that exists, with the animated cells redrawn. */
  private addPicture(chunk: Chunk, layerIndex: number, rect: ChunkRect, frame: number): HTMLCanvasElement {
    const from = chunk.pictures.values().next().value;
    const canvas = this.makeCanvas(rect.w * this.tilePx, rect.h * this.tilePx);
    const ctx = canvas.getContext("2d");
    if (ctx) {
      ctx.imageSmoothingEnabled = false;
      if (from) ctx.drawImage(from.canvas, 0, 0);
      const cells = from ? chunk.animated : chunk.ids!.keys();
      for (const i of cells) this.drawCell(ctx, chunk, layerIndex, rect, i, frame);
    }
    this.keep(chunk, frame, canvas);
    return canvas;
  }

  private keep(chunk: Chunk, frame: number, canvas: HTMLCanvasElement): void {
    chunk.pictures.set(pictureKey(chunk.animation, frame), { canvas, frame });
    this.pixels += canvas.width * canvas.height;
  }

  private drawCell(ctx: CanvasRenderingContext2D, chunk: Chunk, layerIndex: number, rect: { w: number }, index: number, frame: number): void {
    const source = this.source!;
    const size = this.tilePx;
    const dx = (index % rect.w) * size;
    const dy = Math.floor(index / rect.w) * size;
    ctx.clearRect(dx, dy, size, size);
    const id = chunk.ids![index];
    if (id !== 0) drawMapTile(ctx, source.sheets, id, layerIndex, frame, source.space, source.tileset, dx, dy, size);
  }
}
