// Map canvas benchmark, in Chromium through the routed test page against the test host, on a
// generated 500 x 500 VX Ace map with autotiles on every tile layer:
// - frame times while panning across the map at each of the seven zoom steps (median, 95th
//   percentile, worst; the frame interval and the canvas's own drawing time) and the JS heap;
// - the time from a pencil mouse move, and from a 3 x 2 stamp, to the next painted frame;
// - with 1,000 events (a tenth wide, long command lists, half with a sprite) in view: the hit
//   test, and drawing the event layer over a full viewport (and with the route previews of a
//   tenth of them).
//
//   scripts/build && npx vitest run --config bench/vitest.config.ts bench/canvas-bench.ts
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, it } from "vitest";
import { openTestPage, repoRoot, startDevhost, type Devhost } from "../e2e/harness";
import { hitTest, placeEvents } from "../ui/map/canvas/eventLayer/eventLayerModel";
import { collapseWideEvents } from "../ui/map/mapEvents/wideEvents";
import { recomputeAutotileRect } from "../ui/map/model/autotiles";

const SIZE = 500;
// Frame intervals cannot go below the display's 60 Hz: one and two frames are the aims there.
const INTERVAL_AIM = { median: 16.7, p95: 33.4 };
const DRAWING_AIM = { median: 16, p95: 33 };
const PAINT_AIM = { median: 16, p95: 16 };
const EVENTS = 1000;

let root: string;
let devhost: Devhost;
let page: Page;
let project: string;

/** Layers 0-2 hold patches of autotiles of several kinds (the ground everywhere); layer 3 shadows. */
function layers(): number[][] {
  let seed = 11;
  const random = () => (seed = (seed * 1103515245 + 12345) & 0x7fffffff) / 0x7fffffff;
  const kinds = [2048, 2048 + 4 * 48, 2816, 2816 + 48, 4352, 5888, 5888 + 8 * 48, 1536 + 3];
  return [0, 1, 2, 3].map((z) => {
    const layer = new Uint16Array(SIZE * SIZE);
    if (z === 3) return Array.from(layer, (_, i) => (i % 7 === 0 ? 5 : 0));
    for (let y = 0; y < SIZE; y += 10) {
      for (let x = 0; x < SIZE; x += 10) {
        if (z > 0 && random() < 0.5) continue;
        const id = kinds[Math.floor(random() * kinds.length)];
        for (let dy = 0; dy < 10; dy++) layer.fill(id, (y + dy) * SIZE + x, (y + dy) * SIZE + x + 10);
      }
    }
    recomputeAutotileRect(layer, 0, 0, SIZE - 1, SIZE - 1, SIZE, SIZE, "vx");
    return Array.from(layer);
  });
}

function percentile(values: number[], p: number): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((sorted.length - 1) * p))];
}

function figures(label: string, values: number[], aim?: { median: number; p95: number }, unit = "frames"): string {
  const [median, p95, worst] = [percentile(values, 0.5), percentile(values, 0.95), Math.max(...values)];
  const above = aim && (median > aim.median || p95 > aim.p95) ? "  ABOVE AIM" : "";
  return `${label}: median ${median.toFixed(1)} ms, 95th ${p95.toFixed(1)} ms, worst ${worst.toFixed(1)} ms (${values.length} ${unit})${above}`;
}

beforeAll(async () => {
  root = mkdtempSync(join(tmpdir(), "velk-canvas-bench-"));
  project = join(root, "Large");
  const spec = join(root, "spec.json");
  const tileset = { tileset_names: ["TileA1", "TileA2", "TileA3", "TileA4", "TileA5", "TileB", "", "", ""] };
  writeFileSync(spec, JSON.stringify({ engine: "vxace", width: SIZE, height: SIZE, layers: layers(), tileset }));
  execFileSync("ruby", [join(repoRoot, "e2e/fixtures/make-map-project.rb"), project, spec]);
  execFileSync(join(repoRoot, "e2e/fixtures/make-sheets.sh"), [
    project,
    "Graphics/Tilesets/TileA1=512x384@10",
    "Graphics/Tilesets/TileA2=512x384@20",
    "Graphics/Tilesets/TileA3=512x256@30",
    "Graphics/Tilesets/TileA4=512x480@40",
    "Graphics/Tilesets/TileA5=256x512@50",
    "Graphics/Tilesets/TileB=512x512@60",
  ]);
  devhost = await startDevhost();
  const unpacked = await devhost.call("run_rvpacker", { action: "unpack", projectPath: project, database: null });
  if (unpacked.status !== 200) throw new Error(`unpack failed: ${JSON.stringify(unpacked.body)}`);
  page = await openTestPage(devhost, "mapcanvas");
  await page.evaluate((p) => window.__testPage!.mount(p), { projectPath: project, engineType: "vxace" });
  await page.getByTestId("canvas-tiles").waitFor({ timeout: 120_000 });
  await page.waitForFunction(
    () => document.querySelector<HTMLElement>("[data-testid=canvas-tiles]")?.dataset.pending === "0",
  );
});

afterAll(async () => {
  await devhost?.stop();
  rmSync(root, { recursive: true, force: true });
});

async function zoomTo(percent: number) {
  const label = page.getByTestId("zoom-percent");
  await label.click();
  while ((await label.textContent()) !== `${percent}%`) {
    await page.getByRole("button", { name: percent < 100 ? "Zoom out" : "Zoom in" }).click();
  }
}

/** Scrolls from the top left to the bottom right corner in `steps` frames; gives frame intervals and drawing times. */
function pan(steps: number): Promise<{ intervals: number[]; draws: number[] }> {
  return page.evaluate(async (count) => {
    const area = document.querySelector<HTMLElement>("[data-testid=canvas-scroll]")!;
    const tiles = document.querySelector<HTMLElement>("[data-testid=canvas-tiles]")!;
    const frame = () => new Promise<number>((resolve) => requestAnimationFrame(resolve));
    const maxX = area.scrollWidth - area.clientWidth;
    const maxY = area.scrollHeight - area.clientHeight;
    const intervals: number[] = [];
    const draws: number[] = [];
    let frames = tiles.dataset.frames;
    let last = await frame();
    for (let i = 1; i <= count; i++) {
      area.scrollLeft = (maxX * i) / count;
      area.scrollTop = (maxY * i) / count;
      const now = await frame();
      intervals.push(now - last);
      last = now;
      if (tiles.dataset.frames !== frames) {
        frames = tiles.dataset.frames;
        draws.push(Number(tiles.dataset.drawMs));
      }
    }
    return { intervals, draws };
  }, steps);
}

it("pans and zooms a 500 x 500 x 4 map", async () => {
  const intervals: number[] = [];
  const draws: number[] = [];
  for (const percent of [100, 125, 150, 200, 75, 50, 25]) {
    await zoomTo(percent);
    const run = await pan(240);
    console.log(figures(`  zoom ${percent}%, frame interval`, run.intervals) + "; " + figures("drawing", run.draws));
    intervals.push(...run.intervals);
    draws.push(...run.draws);
  }
  console.log(figures("500x500x4 map, pan at seven zooms, frame interval", intervals, INTERVAL_AIM));
  console.log(figures("500x500x4 map, pan at seven zooms, canvas drawing", draws, DRAWING_AIM));
  const heap = await page.evaluate(
    () => (performance as unknown as { memory?: { usedJSHeapSize: number } }).memory?.usedJSHeapSize ?? 0,
  );
  console.log(`JS heap after panning: ${(heap / 1024 / 1024).toFixed(1)} MB`);
});

it("paints a pencil cell and a 3 x 2 stamp by the next frame", async () => {
  await zoomTo(100);
  /** For each move: whether the next frame showed it, and the time of the handler plus that frame's drawing. */
  const strokeMoves = (cells: [number, number][]) =>
    page.evaluate(async (list) => {
      const area = document.querySelector<HTMLElement>("[data-testid=canvas-scroll]")!;
      const tiles = document.querySelector<HTMLElement>("[data-testid=canvas-tiles]")!;
      const overlay = document.querySelector<HTMLElement>("[data-testid=canvas-overlay]")!;
      const frame = () => new Promise((r) => requestAnimationFrame(r));
      area.scrollLeft = 0;
      area.scrollTop = 0;
      await frame();
      const box = overlay.getBoundingClientRect();
      const at = (x: number, y: number) => ({
        clientX: box.left + x * 32 + 16,
        clientY: box.top + y * 32 + 16,
        bubbles: true,
      });
      overlay.dispatchEvent(new MouseEvent("mousedown", { ...at(...list[0]), button: 0, buttons: 1 }));
      const work: number[] = [];
      let nextFrame = 0;
      for (const [x, y] of list.slice(1)) {
        await frame();
        const frames = tiles.dataset.frames;
        const start = performance.now();
        overlay.dispatchEvent(new MouseEvent("mousemove", { ...at(x, y), buttons: 1 }));
        const handler = performance.now() - start;
        // The canvas draws in the next animation frame, before this callback.
        await frame();
        if (tiles.dataset.frames !== frames) nextFrame++;
        work.push(handler + Number(tiles.dataset.drawMs));
      }
      window.dispatchEvent(new MouseEvent("mouseup", { button: 0 }));
      return { work, nextFrame };
    }, cells);
  const path: [number, number][] = Array.from({ length: 40 }, (_, i) => [2 + (i % 20), 2 + Math.floor(i / 20) * 3]);
  const report = (label: string, run: { work: number[]; nextFrame: number }) =>
    console.log(
      `${figures(`${label}, handler and drawing`, run.work, PAINT_AIM)}; drawn in the next frame ${run.nextFrame} of ${run.work.length} times`,
    );
  report("pencil move", await strokeMoves(path));
  // A 3 x 2 block of A5 tiles from the palette.
  const palette = page.getByTestId("palette-canvas");
  await palette.evaluate((el) => (el.parentElement!.scrollTop = 16 * 32 - 100));
  const box = (await palette.boundingBox())!;
  await page.mouse.move(box.x + 16, box.y + 16 * 32 + 16);
  await page.mouse.down();
  await page.mouse.move(box.x + 2 * 32 + 16, box.y + 17 * 32 + 16, { steps: 3 });
  await page.mouse.up();
  report("3x2 stamp move", await strokeMoves(path));
});

/** 1,000 events over the top left 40 x 25 tiles (what a full viewport shows at 100%). */
function manyEvents() {
  return Array.from({ length: EVENTS }, (_, i) => {
    const id = i + 1;
    const wide = i % 10 === 0;
    const page: Record<string, unknown> = {
      list_length: 120,
      character_name: i % 2 === 0 ? "Actor1" : "",
      direction: [2, 4, 6, 8][i % 4],
    };
    if (wide) page.comments = ["@wide: 2,2"];
    if (i % 10 === 5) page.route = [[3], [3], [1], [14, [1, -1]], [2]];
    return { id, x: i % 40, y: Math.floor(i / 40), pages: [page] };
  });
}

it("hit-tests and draws 1,000 events in view", async () => {
  const dir = join(root, "Events");
  const spec = join(root, "events.json");
  const empty = () => new Array(100 * 100).fill(0);
  const tileset = { tileset_names: ["", "", "", "", "TileA5", "", "", "", ""] };
  const events = manyEvents();
  writeFileSync(
    spec,
    JSON.stringify({
      engine: "vxace",
      width: 100,
      height: 100,
      layers: [new Array(100 * 100).fill(1536), empty(), empty(), empty()],
      tileset,
      events,
    }),
  );
  execFileSync("ruby", [join(repoRoot, "e2e/fixtures/make-map-project.rb"), dir, spec]);
  execFileSync(join(repoRoot, "e2e/fixtures/make-sheets.sh"), [
    dir,
    "Graphics/Tilesets/TileA5=256x512@50",
    "Graphics/Characters/Actor1=384x256@100",
  ]);
  const unpacked = await devhost.call("run_rvpacker", { action: "unpack", projectPath: dir, database: null });
  if (unpacked.status !== 200) throw new Error(`unpack failed: ${JSON.stringify(unpacked.body)}`);

  // The hit test itself, on the events as the owner hands them over (wide ones folded).
  const plain = Object.fromEntries(
    events.map((e) => [String(e.id), { ...e, width: e.id % 10 === 1 ? 2 : 1, height: e.id % 10 === 1 ? 2 : 1 }]),
  );
  const folded = collapseWideEvents(plain, { width: 100, height: 100 }).events;
  let start = performance.now();
  const placed = placeEvents(folded, 100, 100);
  const placeMs = performance.now() - start;
  const hits: number[] = [];
  for (let i = 0; i < 2000; i++) {
    start = performance.now();
    hitTest(placed, { x: i % 40, y: i % 25 });
    hits.push(performance.now() - start);
  }
  console.log(
    `1,000 events: placing them ${placeMs.toFixed(2)} ms (when they change); ${figures("hit test of a cell", hits, undefined, "cells")}`,
  );

  await page.evaluate((p) => window.__testPage!.mount(p), { projectPath: dir, engineType: "vxace" });
  await page.getByTestId("canvas-tiles").waitFor();
  await page.getByRole("button", { name: /^Layer/ }).hover();
  await page.getByRole("menuitemradio", { name: /Event Layer/ }).click();
  await page.waitForTimeout(500);
  const measure = () =>
    page.evaluate(async () => {
      const tiles = document.querySelector<HTMLElement>("[data-testid=canvas-tiles]")!;
      const overlay = document.querySelector<HTMLElement>("[data-testid=canvas-overlay]")!;
      const box = overlay.getBoundingClientRect();
      const frame = () => new Promise((r) => requestAnimationFrame(r));
      // Each move to another event draws the overlay over the kept picture of the layer.
      const moves: number[] = [];
      for (let i = 0; i < 120; i++) {
        overlay.dispatchEvent(
          new MouseEvent("mousemove", {
            clientX: box.left + (i % 30) * 32 + 16,
            clientY: box.top + (i % 20) * 32 + 16,
            bubbles: true,
          }),
        );
        await frame();
        await frame();
        moves.push(Number(tiles.dataset.drawMs));
      }
      // Selecting every event, then none, draws the whole layer again (the tiles stay as they are).
      const whole: number[] = [];
      for (let i = 0; i < 60; i++) {
        const key = i % 2 === 0 ? { key: "a", ctrlKey: true } : { key: "Escape" };
        window.dispatchEvent(new KeyboardEvent("keydown", { ...key, bubbles: true, cancelable: true }));
        await frame();
        await frame();
        whole.push(Number(tiles.dataset.drawMs));
      }
      return { moves, whole, size: [box.width, box.height] };
    });
  const routes = page.getByRole("button", { name: "Toggle movement route preview" });
  await routes.click();
  const noRoutes = await measure();
  const viewport = noRoutes.size.map(Math.round).join("x");
  console.log(figures(`event layer over a ${viewport} viewport, drawn whole`, noRoutes.whole, DRAWING_AIM));
  console.log(
    figures(`event layer over a ${viewport} viewport, mouse moved to another event`, noRoutes.moves, DRAWING_AIM),
  );
  // The same with the route previews of a tenth of the events shown (each casts a blurred shadow).
  await routes.click();
  const withRoutes = await measure();
  console.log(figures("  with 100 route previews, drawn whole", withRoutes.whole));
  console.log(figures("  with 100 route previews, mouse moved to another event", withRoutes.moves));
});
