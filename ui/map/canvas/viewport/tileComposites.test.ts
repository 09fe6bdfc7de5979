import { describe, expect, it } from "vitest";
import type { TilesetSheets } from "../../render/sheets";
import { TileChunkCache, type DrawStats, type Picture, type PictureFactory } from "./tileChunks";
import { TileComposites, type CompositePicture, type LayerLook } from "./tileComposites";

const W = 32;
const H = 16;
const B_TILE = 5;

/** Layer pictures that note when they are drawn into; composites that note what they were made of. */
function setup(budget?: number) {
  const sheet = { width: 512, height: 512, data: new Uint32Array(512 * 512).fill(1) };
  const layerPictures: PictureFactory = {
    picture(width, height): Picture {
      const picture: Picture = {
        image: { layer: true } as unknown as CanvasImageSource,
        width,
        height,
        put: () => {},
        copy: () => {},
        resize: (w, h) => Object.assign(picture, { width: w, height: h }),
        release: () => Object.assign(picture, { width: 0, height: 0 }),
      };
      return picture;
    },
    sheetPixels: () => ({ B: sheet }),
  };
  const log = { made: 0, composed: [] as string[], released: 0 };
  const composites = new TileComposites((width, height) => {
    log.made++;
    const picture: CompositePicture = {
      image: {} as CanvasImageSource,
      width,
      height,
      compose: (ground, layers) =>
        log.composed.push(`${ground === null ? "-" : "g"} ${layers.map((l) => l.alpha).join(",")}`),
      resize: (w, h) => Object.assign(picture, { width: w, height: h }),
      release: () => {
        log.released++;
        Object.assign(picture, { width: 0, height: 0 });
      },
    };
    return picture;
  }, budget);
  const layers = [new Uint16Array(W * H).fill(B_TILE), new Uint16Array(W * H), new Uint16Array(W * H)];
  const cache = new TileChunkCache(layerPictures);
  cache.configure({ layers, width: W, height: H, space: "vx", tileset: null, sheets: {} as TilesetSheets }, 32);
  const copied: [number, number][] = [];
  const screen = { drawImage: (_i: unknown, x: number, y: number) => copied.push([x, y]) };
  const draw = (looks: LayerLook[], ground = true, x = 0) => {
    const stats: DrawStats = { pending: 0 };
    copied.length = 0;
    log.composed = [];
    cache.beginFrame();
    composites.draw(screen as unknown as CanvasRenderingContext2D, cache, { x, y: 0, w: 600, h: 512 }, looks, ground, {
      frame: 0,
      deadline: Infinity,
      stats,
    });
    cache.endFrame();
    return [...log.composed];
  };
  return { layers, composites, draw, copied, log };
}

const shown = (alpha = 1): LayerLook => ({ visible: true, alpha });
const hidden: LayerLook = { visible: false, alpha: 1 };

describe("tile composites", () => {
  it("copies one composite per chunk in view, made of the ground and the layers that have tiles there", () => {
    const { layers, draw, copied } = setup();
    layers[2][3] = B_TILE; // the upper layer has a tile in chunk (0, 0) only
    expect(draw([shown(), shown(0.35), shown(0.35)])).toEqual(["g 1,0.35", "g 1"]);
    expect(copied).toEqual([
      [0, 0],
      [512, 0],
    ]);
  });

  it.each<[string, (s: ReturnType<typeof setup>) => string[], string[]]>([
    ["nothing changed: the composites are only copied", (s) => s.draw([shown(), shown(), shown()]), []],
    ["another layer is dimmed", (s) => s.draw([shown(0.35), shown(), shown()]), ["g 0.35", "g 0.35"]],
    ["a layer is hidden", (s) => s.draw([hidden, shown(), shown()]), ["g ", "g "]],
    ["the parallax takes the ground's place", (s) => s.draw([shown(), shown(), shown()], false), ["- 1", "- 1"]],
    [
      "a cell of one chunk changed",
      (s) => {
        s.layers[0][20] = B_TILE + 1; // chunk (1, 0)
        return s.draw([shown(), shown(), shown()]);
      },
      ["g 1"],
    ],
  ])("remakes what changed: %s", (_name, change, expected) => {
    const s = setup();
    s.draw([shown(), shown(), shown()]);
    expect(change(s)).toEqual(expected);
  });

  it("gives back composites beyond its budget and reuses them", () => {
    const s = setup(0);
    s.draw([shown(), shown(), shown()]);
    expect(s.log.made).toBe(2);
    s.draw([shown(), shown(), shown()], true, 512);
    // Chunk (0, 0) left the view and the budget: given back, then reused if needed again.
    expect(s.log.released).toBe(1);
    s.draw([shown(), shown(), shown()]);
    expect(s.log.made).toBe(2);
    expect(s.composites.cachedPixels).toBe(2 * 512 * 512);
  });
});
