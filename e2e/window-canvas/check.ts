// Draws a small map with the canvas's renderer in whatever web view loads it and checks chosen
// pixels against their source squares; the outcome goes into the page's title ("canvas ok" or
// "canvas failed: ..."). e2e/canvas-window.sh runs it in WebKitGTK under Xvfb, as the program's
// own window draws, without a GPU.
import { CanvasPainter, type CanvasScene } from "../../ui/map/canvas/viewport/canvasPainter";
import { EventLayerPainter } from "../../ui/map/canvas/eventLayer/drawEvents";
import { placeEvents } from "../../ui/map/canvas/eventLayer/eventLayerModel";
import { PRIMARY_COLORS } from "../../ui/foundation/page/theme";
import type { TilesetSheets } from "../../ui/map/render/sheets";
import { recomputeAutotileRect } from "../../ui/map/model/autotiles";

// Every 16 x 16 square at (x, y) is rgb(red, 8 * x / 16, 4 * y / 16), as make-sheets.sh writes.
function sheet(red: number, width: number, height: number): Promise<HTMLImageElement> {
  const canvas = document.createElement("canvas");
  canvas.width = width;
  canvas.height = height;
  const ctx = canvas.getContext("2d")!;
  for (let y = 0; y < height; y += 16) {
    for (let x = 0; x < width; x += 16) {
      ctx.fillStyle = `rgb(${red}, ${(8 * x) / 16}, ${(4 * y) / 16})`;
      ctx.fillRect(x, y, 16, 16);
    }
  }
  const image = new Image();
  return new Promise((resolve, reject) => {
    image.onload = () => resolve(image);
    image.onerror = () => reject(new Error("sheet did not decode"));
    image.src = canvas.toDataURL("image/png");
  });
}

const colour = (red: number, x: number, y: number) => [red, 8 * Math.floor(x / 16), 4 * Math.floor(y / 16)];

async function check(): Promise<string[]> {
  const sheets: TilesetSheets = {
    A1: await sheet(10, 512, 384),
    A2: await sheet(20, 512, 384),
    A5: await sheet(50, 256, 512),
    B: await sheet(60, 512, 512),
  };
  const W = 6;
  const H = 4;
  const layer0 = new Uint16Array(W * H);
  const layer1 = new Uint16Array(W * H);
  layer0[0] = 1536 + 9; // A5 tile 9: (32, 32)
  layer0[1] = 2816 + 47; // A2 kind 0, shape 47: its first tile at (0, 0)
  layer1[W + 1] = 130; // B: (320, 0)
  const failures: string[] = [];
  for (const zoom of [1, 0.5]) {
    const tiles = document.createElement("canvas");
    const overlay = document.createElement("canvas");
    document.body.append(tiles, overlay);
    const tilePx = 32 * zoom;
    const painter = new CanvasPainter(tiles, overlay, () => ({ x: 0, y: 0, w: W * tilePx, h: H * tilePx }));
    const events = placeEvents({ 1: { id: 1, x: 4, y: 2, pages: [] } }, W, H);
    const eventPainter = new EventLayerPainter();
    const scene: CanvasScene = {
      source: { layers: [layer0, layer1], width: W, height: H, space: "vx", tileset: null, sheets },
      mapW: W,
      mapH: H,
      zoom,
      layerVisible: [true, true],
      currentLayer: 0,
      dimOthers: false,
      parallax: null,
      passability: null,
      grid: false,
      drawEvents: (ctx, view, size, clock) =>
        eventPainter.draw(ctx, view, size, {
          placed: events,
          previews: new Map(),
          selection: new Set(["1"]),
          hoveredId: null,
          hover: null,
          mode: "events",
          drag: null,
          marquee: null,
          shift: false,
          routes: false,
          primary: PRIMARY_COLORS.blue,
          sheets: new Map(),
          engineType: "vxace",
          clock,
          zoom,
          stackTag: (id, targetId) => `EV${id} + EV${targetId}`,
        }),
      outline: () => null,
    };
    painter.scene = scene;
    // Chunks left for later frames are drawn by the next ones.
    for (let i = 0; i < 50 && tiles.dataset.pending !== "0"; i++) {
      painter.request({ tiles: true, overlay: true });
      painter.frame();
    }
    const ctx = tiles.getContext("2d")!;
    const q = 16 * zoom;
    const expect = (cx: number, cy: number, qx: number, qy: number, want: number[], what: string) => {
      const px = Math.floor(cx * tilePx + qx * q + q / 4);
      const py = Math.floor(cy * tilePx + qy * q + q / 4);
      const got = [...ctx.getImageData(px, py, 1, 1).data.slice(0, 3)];
      if (got.join() !== want.join()) failures.push(`${what} at zoom ${zoom}: ${got} instead of ${want}`);
    };
    expect(0, 0, 0, 0, colour(50, 32, 32), "A5 tile");
    expect(0, 0, 1, 1, colour(50, 48, 48), "A5 tile");
    expect(1, 0, 1, 0, colour(20, 16, 0), "A2 autotile");
    expect(1, 1, 0, 1, colour(60, 320, 16), "B tile on layer 1");
    expect(3, 0, 0, 0, [17, 17, 22], "empty ground");
    // The selected event's marker is cyan on the overlay.
    const mark = overlay
      .getContext("2d")!
      .getImageData(Math.floor(4 * tilePx + tilePx / 2), Math.floor(2 * tilePx + tilePx / 2), 1, 1).data;
    if (!(mark[2] > mark[0] && mark[3] > 0)) failures.push(`event marker at zoom ${zoom}: ${[...mark]}`);
  }
  return failures;
}

/** Times of drawing a 200 x 200 map of autotile patches while its view moves across it at zoom 1. */
async function panTimes(): Promise<number[]> {
  const sheets: TilesetSheets = {
    A1: await sheet(10, 512, 384),
    A2: await sheet(20, 512, 384),
    A5: await sheet(50, 256, 512),
  };
  const size = 200;
  const kinds = [2048, 2816, 2816 + 48, 1536 + 3];
  const layers = [0, 1, 2].map((z) => {
    const layer = new Uint16Array(size * size);
    for (let y = 0; y < size; y += 10) {
      for (let x = 0; x < size; x += 10) {
        if (z > 0 && (x + y + z) % 20 !== 0) continue;
        const id = kinds[(x * 7 + y * 3 + z) % kinds.length];
        for (let dy = 0; dy < 10; dy++) layer.fill(id, (y + dy) * size + x, (y + dy) * size + x + 10);
      }
    }
    recomputeAutotileRect(layer, 0, 0, size - 1, size - 1, size, size, "vx");
    return layer;
  });
  const tiles = document.createElement("canvas");
  const overlay = document.createElement("canvas");
  let offset = 0;
  const painter = new CanvasPainter(tiles, overlay, () => ({ x: offset, y: offset, w: 800, h: 600 }));
  painter.scene = {
    source: { layers, width: size, height: size, space: "vx", tileset: null, sheets },
    mapW: size,
    mapH: size,
    zoom: 1,
    layerVisible: [true, true, true],
    currentLayer: 0,
    dimOthers: true,
    parallax: null,
    passability: null,
    grid: true,
    drawEvents: null,
    outline: () => null,
  };
  const times: number[] = [];
  for (let step = 0; step < 150; step++) {
    offset = step * 32;
    const start = performance.now();
    painter.request({ tiles: true, overlay: true });
    painter.frame();
    // Reading a pixel waits for the drawing to be done.
    tiles.getContext("2d")!.getImageData(0, 0, 1, 1);
    times.push(performance.now() - start);
  }
  return times;
}

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const p95 = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor((values.length - 1) * 0.95)];

check()
  .then(async (failures) => {
    if (failures.length > 0) return `canvas failed: ${failures.join("; ")}`;
    const times = await panTimes();
    return `canvas ok (200x200 map panned at zoom 1: frame median ${median(times).toFixed(1)} ms, 95th ${p95(times).toFixed(1)} ms)`;
  })
  .then(
    (title) => (document.title = title),
    (error) => (document.title = `canvas failed: ${error}`),
  );
