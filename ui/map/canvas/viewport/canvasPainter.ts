// Draws the canvas's two surfaces, each the size of the visible part of the map, once per
// animation frame at most: the tiles (ground, parallax, layers, passability) below, and what
// changes with the mouse and the clock (events, grid, the tool's outline) above. Drawing reads
// the scene as it is at that moment, so any number of changes between frames cost one drawing.

import type { PassageFlags } from "../../model/passability";
import type { TileIdSpace } from "../../model/tileIds";
import { TILE_SIZE, waterFrame } from "../view/viewModel";
import {
  drawGrid,
  drawGround,
  drawParallax,
  drawPassability,
  drawToolOutline,
  type ParallaxLook,
  type ToolOutline,
} from "./drawScene";
import { TileChunkCache, type DrawStats, type PixelRect, type TileSource } from "./tileChunks";
import { TileComposites, type LayerLook } from "./tileComposites";

export interface CanvasScene {
  /** The layers to draw, or null when the map has none. */
  source: TileSource | null;
  mapW: number;
  mapH: number;
  zoom: number;
  layerVisible: readonly boolean[];
  currentLayer: number;
  /** Whether layers other than the current one are drawn faint. */
  dimOthers: boolean;
  parallax: ParallaxLook | null;
  passability: { flags: PassageFlags | null; space: TileIdSpace } | null;
  grid: boolean;
  /** The tool's outline, asked for when the overlay is drawn. */
  outline: () => ToolOutline | null;
  /** Draws the events over the tiles, under the grid. */
  drawEvents: ((ctx: CanvasRenderingContext2D, view: PixelRect, tilePx: number, clock: number) => void) | null;
}

/** Time a frame may spend drawing new chunks before leaving the rest to the next frames. */
const CHUNK_TIME_MS = 8;
/** The same while the view shows none of its tiles yet (a map just shown, a new zoom). */
const FIRST_CHUNKS_TIME_MS = 120;
const DIMMED = 0.35;

function fit(canvas: HTMLCanvasElement, w: number, h: number): CanvasRenderingContext2D | null {
  if (canvas.width !== w) canvas.width = w;
  if (canvas.height !== h) canvas.height = h;
  const ctx = canvas.getContext("2d");
  if (ctx) ctx.imageSmoothingEnabled = false;
  return ctx;
}

export class CanvasPainter {
  readonly cache: TileChunkCache;
  readonly composites: TileComposites;
  scene: CanvasScene | null = null;
  private wantTiles = false;
  private wantOverlay = false;
  private handle: number | null = null;
  private frames = 0;
  /** Milliseconds of the canvas's clock: water frames and stepping sprites. */
  clock = 0;
  /** Told after each frame how many chunks of the tiles were left for later frames. */
  afterFrame: ((pending: number) => void) | null = null;
  private pending = 0;
  /** Whether the view has not been drawn whole since the cache started afresh. */
  private blank = true;

  constructor(
    private readonly tiles: HTMLCanvasElement,
    private readonly overlay: HTMLCanvasElement,
    /** The visible part of the map, in map pixels. */
    private readonly viewOf: () => PixelRect,
    cache?: TileChunkCache,
    composites?: TileComposites,
  ) {
    this.cache = cache ?? new TileChunkCache();
    this.composites = composites ?? new TileComposites();
  }

  request(what: { tiles?: boolean; overlay?: boolean }): void {
    this.wantTiles ||= !!what.tiles;
    this.wantOverlay ||= !!what.overlay;
    if (this.handle === null) this.handle = requestAnimationFrame(() => this.frame());
  }

  /** Draws at once what is wanted (the animation frame calls this). */
  frame(): void {
    this.handle = null;
    const scene = this.scene;
    if (!scene) return;
    const start = performance.now();
    const view = this.viewOf();
    const tilePx = TILE_SIZE * scene.zoom;
    // A size change clears a canvas: both are drawn again.
    const resized = this.tiles.width !== view.w || this.tiles.height !== view.h;
    if (this.wantTiles || resized) this.drawTiles(scene, view, tilePx);
    if (this.wantOverlay || resized) this.drawOverlay(scene, view, tilePx);
    this.frames++;
    // How many frames were drawn and how long the last took, for tests and benchmarks.
    this.tiles.dataset.frames = String(this.frames);
    this.tiles.dataset.drawMs = (performance.now() - start).toFixed(2);
    this.afterFrame?.(this.pending);
  }

  dispose(): void {
    if (this.handle !== null) cancelAnimationFrame(this.handle);
    this.handle = null;
    this.cache.clear();
    this.composites.reset();
  }

  private drawTiles(scene: CanvasScene, view: PixelRect, tilePx: number): void {
    this.wantTiles = false;
    const ctx = fit(this.tiles, view.w, view.h);
    if (!ctx) return;
    const source = scene.source;
    // The composites hold the ground, unless the parallax shows between it and the layers.
    const groundInComposites = source !== null && !scene.parallax;
    if (!groundInComposites) {
      ctx.clearRect(0, 0, view.w, view.h);
      drawGround(ctx, view, tilePx, scene.mapW, scene.mapH);
      if (scene.parallax) drawParallax(ctx, view, scene.parallax, scene.zoom, scene.mapW * tilePx, scene.mapH * tilePx);
    }
    const stats: DrawStats = { pending: 0 };
    if (source) {
      if (this.cache.configure(source, tilePx)) {
        this.blank = true;
        this.composites.reset();
      }
      this.cache.beginFrame();
      const deadline = performance.now() + (this.blank ? FIRST_CHUNKS_TIME_MS : CHUNK_TIME_MS);
      const looks: LayerLook[] = source.layers.map((_, layer) => ({
        visible: scene.layerVisible[layer] !== false,
        alpha: scene.dimOthers && layer !== scene.currentLayer ? DIMMED : 1,
      }));
      this.composites.draw(ctx, this.cache, view, looks, groundInComposites, {
        frame: waterFrame(this.clock),
        deadline,
        stats,
      });
      this.cache.endFrame();
      if (scene.passability)
        drawPassability(ctx, view, tilePx, source, scene.passability.flags, scene.passability.space);
    }
    this.pending = stats.pending;
    if (stats.pending === 0) this.blank = false;
    this.tiles.dataset.pending = String(stats.pending);
    this.tiles.dataset.tilePx = String(tilePx);
    if (stats.pending > 0) this.request({ tiles: true });
  }

  private drawOverlay(scene: CanvasScene, view: PixelRect, tilePx: number): void {
    this.wantOverlay = false;
    const ctx = fit(this.overlay, view.w, view.h);
    if (!ctx) return;
    ctx.clearRect(0, 0, view.w, view.h);
    scene.drawEvents?.(ctx, view, tilePx, this.clock);
    if (scene.grid) drawGrid(ctx, view, tilePx, scene.mapW, scene.mapH);
    const outline = scene.outline();
    if (outline) drawToolOutline(ctx, view, tilePx, outline);
  }
}
