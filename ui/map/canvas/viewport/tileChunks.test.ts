import { describe, expect, it } from "vitest";
import type { TilesetSheets } from "../../render/sheets";
import { chunkCellsFor, TileChunkCache, type CanvasFactory, type DrawStats } from "./tileChunks";

/** Canvases that count what is drawn into them. */
function fakeCanvases() {
  const log = { created: 0, tileDraws: 0, copies: 0, clears: 0 };
  const sheet = { id: "sheet" } as unknown as HTMLImageElement;
  const context = () =>
    ({
      imageSmoothingEnabled: true,
      clearRect: () => log.clears++,
      drawImage: (image: unknown) => (image === sheet ? log.tileDraws++ : log.copies++),
    }) as unknown as CanvasRenderingContext2D;
  const factory: CanvasFactory = (width, height) => {
    log.created++;
    const ctx = context();
    return { width, height, getContext: () => ctx } as unknown as HTMLCanvasElement;
  };
  const screen = { blits: 0, at: [] as [number, number][] };
  const screenCtx = {
    drawImage: (_c: unknown, x: number, y: number) => {
      screen.blits++;
      screen.at.push([x, y]);
    },
  } as unknown as CanvasRenderingContext2D;
  const reset = () => Object.assign(log, { created: 0, tileDraws: 0, copies: 0, clears: 0 }, (screen.blits = 0), (screen.at = []));
  return { log, sheet, factory, screen, screenCtx, reset };
}

const W = 64;
const H = 64;
const OCEAN = 2048 + 47;
const B_TILE = 5;

function setup(options: { budget?: number; now?: () => number } = {}) {
  const fake = fakeCanvases();
  const layer = new Uint16Array(W * H);
  const sheets: TilesetSheets = { A1: fake.sheet, B: fake.sheet };
  const cache = new TileChunkCache(fake.factory, options.budget, options.now);
  const source = { layers: [layer], width: W, height: H, space: "vx" as const, tileset: null, sheets };
  cache.configure(source, 32);
  const draw = (x: number, y: number, frame = 0, deadline = Infinity) => {
    const stats: DrawStats = { pending: 0 };
    cache.beginFrame();
    cache.drawLayer(fake.screenCtx, 0, { x, y, w: 600, h: 600 }, frame, deadline, stats);
    cache.endFrame();
    return stats;
  };
  return { fake, layer, cache, draw, source };
}

describe("tile chunk cache", () => {
  it("cuts chunks of about 256-512 pixels at every zoom", () => {
    expect([8, 16, 24, 32, 40, 48, 64].map(chunkCellsFor)).toEqual([32, 32, 16, 16, 8, 8, 8]);
  });

  it("draws only the chunks in view, and no picture for an empty chunk", () => {
    const { fake, layer, draw } = setup();
    layer.fill(B_TILE, 0, 16); // the first row of chunk (0, 0)
    layer[20 * W + 20] = B_TILE; // chunk (1, 1)
    layer[39 * W + 39] = B_TILE; // chunk (2, 2): out of view
    draw(0, 0);
    expect(fake.log.created).toBe(2);
    expect(fake.log.tileDraws).toBe(17);
    expect(fake.screen.at).toEqual([[0, 0], [512, 512]]);
  });

  it("redraws only the cells that changed since a chunk was last shown, whoever changed them", () => {
    const { fake, layer, draw } = setup();
    layer.fill(B_TILE);
    draw(0, 0);
    fake.reset();
    layer[3 * W + 4] = B_TILE + 1;
    layer[3 * W + 5] = 0;
    layer[30 * W + 30] = 0; // chunk (1, 1) is in view; chunk (2, 2) would not be
    draw(0, 0);
    expect(fake.log).toEqual({ created: 0, tileDraws: 1, copies: 0, clears: 3 });
    fake.reset();
    layer[39 * W + 39] = 0; // out of view: not even looked at
    draw(0, 0);
    expect(fake.log).toEqual({ created: 0, tileDraws: 0, copies: 0, clears: 0 });
  });

  it("keeps one picture per look of the water, made by redrawing only the animated cells", () => {
    const { fake, layer, draw } = setup();
    layer.fill(B_TILE);
    layer[0] = OCEAN;
    layer[1] = OCEAN;
    draw(0, 0, 0);
    fake.reset();
    draw(0, 0, 1); // a new look for chunk (0, 0) only
    expect(fake.log).toEqual({ created: 1, tileDraws: 8, copies: 1, clears: 2 });
    fake.reset();
    draw(0, 0, 4); // frame 4 looks like frame 0
    draw(0, 0, 5); // and 5 like 1
    expect(fake.log).toEqual({ created: 0, tileDraws: 0, copies: 0, clears: 0 });
  });

  it("leaves chunks for the next frames when the frame's time is up", () => {
    let time = 0;
    const { fake, layer, draw } = setup({ now: () => time });
    layer.fill(B_TILE);
    time = 10;
    expect(draw(0, 0, 0, 5).pending).toBe(4);
    expect(fake.log.created).toBe(0);
    expect(draw(0, 0, 0, 20).pending).toBe(0);
    expect(fake.log.created).toBe(4);
  });

  it("drops pictures beyond its budget, never those on screen, and draws them again when needed", () => {
    const chunkPixels = 512 * 512;
    const { fake, layer, draw, cache } = setup({ budget: 4 * chunkPixels });
    layer.fill(B_TILE);
    draw(0, 0);
    draw(1024, 1024); // four more chunks: the first four go
    expect(cache.cachedPixels).toBe(4 * chunkPixels);
    fake.reset();
    draw(1024, 1024);
    expect(fake.log.created).toBe(0);
    draw(0, 0);
    expect(fake.log.created).toBe(4);
  });

  it("starts afresh when the sheets or the zoom change", () => {
    const { fake, layer, draw, cache, source } = setup();
    layer.fill(B_TILE);
    draw(0, 0);
    cache.configure({ ...source, layers: [layer] }, 32);
    fake.reset();
    draw(0, 0);
    expect(fake.log.created).toBe(0);
    cache.configure({ ...source, sheets: { ...source.sheets } }, 32);
    draw(0, 0);
    expect(fake.log.created).toBe(4);
    fake.reset();
    cache.configure({ ...source, sheets: { ...source.sheets } }, 16);
    draw(0, 0);
    expect(fake.log.created).toBe(4);
  });
});
