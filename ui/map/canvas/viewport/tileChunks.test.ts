import { describe, expect, it } from "vitest";
import type { TileDrawInfo } from "../../model/drawInfo";
import type { TilesetSheets } from "../../render/sheets";
import { chunkCellsFor, TileChunkCache, type DrawStats, type Picture, type PictureFactory } from "./tileChunks";
import { rasterTile, samplingTable, type SheetPixelMap } from "./tileRaster";

/** Pictures that count what is put into them; sheets whose pixels are their own index. */
function fakePictures() {
  const log = { created: 0, puts: 0, copies: 0, released: 0, resized: 0 };
  const sheet = (width: number, height: number) => ({
    width,
    height,
    data: Uint32Array.from({ length: width * height }, (_, i) => i + 1),
  });
  const factory: PictureFactory = {
    picture(width, height): Picture {
      log.created++;
      const picture = {
        image: {} as CanvasImageSource,
        width,
        height,
        put: () => log.puts++,
        copy: () => log.copies++,
        resize: (w: number, h: number) => {
          log.resized++;
          Object.assign(picture, { width: w, height: h });
        },
        release: () => {
          log.released++;
          Object.assign(picture, { width: 0, height: 0 });
        },
      };
      return picture;
    },
    sheetPixels: (): SheetPixelMap => ({ A1: sheet(512, 384), B: sheet(512, 512) }),
  };
  const screen = { at: [] as [number, number][] };
  const screenCtx = {
    drawImage: (_c: unknown, x: number, y: number) => screen.at.push([x, y]),
  } as unknown as CanvasRenderingContext2D;
  const reset = () => {
    Object.assign(log, { created: 0, puts: 0, copies: 0, released: 0, resized: 0 });
    screen.at = [];
  };
  return { log, factory, screen, screenCtx, reset };
}

const W = 64;
const H = 64;
const OCEAN = 2048 + 47;
const B_TILE = 5;

function setup(options: { budget?: number; now?: () => number } = {}) {
  const fake = fakePictures();
  const layer = new Uint16Array(W * H);
  const sheets = {} as TilesetSheets;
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
  const drawn = () => {
    const n = cache.cellsDrawn;
    cache.cellsDrawn = 0;
    return n;
  };
  return { fake, layer, cache, draw, source, drawn };
}

describe("tile chunk cache", () => {
  it("cuts chunks of about 256-512 pixels at every zoom", () => {
    expect([8, 16, 24, 32, 40, 48, 64].map(chunkCellsFor)).toEqual([32, 32, 16, 16, 8, 8, 8]);
  });

  it("draws only the chunks in view, and no picture for an empty chunk", () => {
    const { fake, layer, draw, drawn } = setup();
    layer.fill(B_TILE, 0, 16); // the first row of chunk (0, 0)
    layer[20 * W + 20] = B_TILE; // chunk (1, 1)
    layer[39 * W + 39] = B_TILE; // chunk (2, 2): out of view
    draw(0, 0);
    expect(fake.log.created).toBe(2);
    expect(drawn()).toBe(17);
    expect(fake.screen.at).toEqual([
      [0, 0],
      [512, 512],
    ]);
  });

  it("redraws only the cells that changed since a chunk was last shown, whoever changed them", () => {
    const { fake, layer, draw, drawn } = setup();
    layer.fill(B_TILE);
    draw(0, 0);
    fake.reset();
    drawn();
    layer[3 * W + 4] = B_TILE + 1;
    layer[3 * W + 5] = 0;
    layer[30 * W + 30] = 0; // chunk (1, 1) is in view; chunk (2, 2) would not be
    draw(0, 0);
    expect([fake.log.created, fake.log.puts, drawn()]).toEqual([0, 3, 1]);
    fake.reset();
    layer[39 * W + 39] = 0; // out of view: not even looked at
    draw(0, 0);
    expect([fake.log.created, fake.log.puts, drawn()]).toEqual([0, 0, 0]);
    // Many changes draw the chunk afresh in one go.
    layer.fill(B_TILE + 2, 0, 16 * W);
    draw(0, 0);
    expect([fake.log.created, fake.log.puts]).toEqual([0, 2]);
  });

  it("keeps one picture per look of the water, made by redrawing only the animated cells", () => {
    const { fake, layer, draw, drawn } = setup();
    layer.fill(B_TILE);
    layer[0] = OCEAN;
    layer[1] = OCEAN;
    draw(0, 0, 0);
    fake.reset();
    drawn();
    draw(0, 0, 1); // a new look for chunk (0, 0) only
    expect([fake.log.created, fake.log.copies, fake.log.puts, drawn()]).toEqual([1, 1, 2, 2]);
    fake.reset();
    draw(0, 0, 4); // frame 4 looks like frame 0
    draw(0, 0, 5); // and 5 like 1
    expect([fake.log.created, fake.log.puts, drawn()]).toEqual([0, 0, 0]);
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
    const { fake, layer, draw, cache, drawn } = setup({ budget: 4 * chunkPixels });
    layer.fill(B_TILE);
    draw(0, 0);
    draw(1024, 1024); // four more chunks: the first four go
    expect(cache.cachedPixels).toBe(4 * chunkPixels);
    drawn();
    draw(1024, 1024);
    expect(drawn()).toBe(0);
    fake.reset();
    draw(0, 0);
    // Drawn again, on the pictures that were dropped.
    expect([drawn(), fake.log.created]).toEqual([4 * 256, 0]);
  });

  it("starts afresh when the sheets or the zoom change, not when only the layers' arrays do", () => {
    const { fake, layer, draw, cache, source, drawn } = setup();
    layer.fill(B_TILE);
    draw(0, 0);
    drawn();
    expect(cache.configure({ ...source, layers: [layer.slice()] }, 32)).toBe(false);
    fake.reset();
    draw(0, 0);
    expect([fake.log.created, drawn()]).toEqual([0, 0]);
    expect(cache.configure({ ...source, sheets: {} as TilesetSheets }, 32)).toBe(true);
    draw(0, 0);
    // Every cell drawn again, on the pictures of before: given back at once, then reused.
    expect([fake.log.created, fake.log.released, fake.log.resized, drawn()]).toEqual([0, 4, 4, 4 * 256]);
    fake.reset();
    cache.configure({ ...source, sheets: {} as TilesetSheets }, 16);
    draw(0, 0);
    expect([fake.log.created, fake.log.released, drawn()]).toEqual([0, 4, 64 * 64]);
  });

  it("gives back the pixels of every picture it drops beyond its spares, and of all when cleared", () => {
    const chunkPixels = 512 * 512;
    const { fake, layer, draw, cache } = setup({ budget: 0 });
    layer.fill(B_TILE);
    for (let x = 0; x < 2048; x += 512) draw(x, 0);
    // With no room beyond the screen, each frame drops what it does not show.
    expect(cache.cachedPixels).toBeLessThanOrEqual(4 * chunkPixels);
    fake.reset();
    cache.clear();
    expect(fake.log.released).toBeGreaterThan(0);
    expect(cache.cachedPixels).toBe(0);
  });
});

describe("tile raster", () => {
  // A 64 x 64 sheet whose pixels are their own index.
  const sheet = { width: 64, height: 64, data: Uint32Array.from({ length: 64 * 64 }, (_, i) => i) };
  const sheets: SheetPixelMap = { B: sheet };
  const at = (x: number, y: number) => y * 64 + x;

  it("samples each pixel's centre, at any tile size", () => {
    expect([...samplingTable(8)]).toEqual([2, 6, 10, 14, 18, 22, 26, 30]);
    expect([...samplingTable(24)].slice(0, 4)).toEqual([0, 2, 3, 4]);
    expect(samplingTable(64)[63]).toBe(31);
  });

  it.each<[string, TileDrawInfo, [number, number, number][]]>([
    [
      "a standard tile",
      { type: "standard", slot: "B", sheetName: "", srcX: 32, srcY: 0, srcW: 32, srcH: 32 },
      [
        [0, 0, at(34, 2)],
        [7, 7, at(62, 30)],
      ],
    ],
    [
      "an autotile's four quadrants",
      {
        type: "autotile",
        slot: "B",
        sheetName: "",
        baseX: 0,
        baseY: 0,
        quadrants: [
          [32, 32],
          [0, 0],
          [16, 48],
          [48, 16],
        ],
      },
      [
        [0, 0, at(34, 34)],
        [7, 0, at(14, 2)],
        [0, 7, at(18, 62)],
        [7, 7, at(62, 30)],
      ],
    ],
  ])("copies %s from its sheet", (_name, info, expected) => {
    const out = new Uint32Array(8 * 8);
    expect(rasterTile(out, 8, 0, 0, 8, info, sheets, samplingTable(8), false)).toBe(true);
    for (const [x, y, value] of expected) expect(out[y * 8 + x]).toBe(value);
  });

  it("draws nothing from a missing sheet, and nothing outside a small one", () => {
    const out = new Uint32Array(4).fill(7);
    const info: TileDrawInfo = { type: "standard", slot: "C", sheetName: "", srcX: 0, srcY: 0, srcW: 32, srcH: 32 };
    expect(rasterTile(out, 2, 0, 0, 2, info, sheets, samplingTable(2), false)).toBe(false);
    expect([...out]).toEqual([7, 7, 7, 7]);
    expect(rasterTile(out, 2, 0, 0, 2, { ...info, slot: "B", srcX: 64 }, sheets, samplingTable(2), false)).toBe(true);
    expect([...out]).toEqual([0, 0, 0, 0]);
  });
});
