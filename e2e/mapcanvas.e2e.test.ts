// The map canvas in Chromium against the test host, on generated XP and VX Ace projects unpacked
// by the host and generated sheets: the cells show their source squares at two zooms in both id
// spaces, and each tool paints, with undo and redo, zoom and panning.
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { cellPoint as cellPointOf, dragCells } from "./canvasPointer";
import { openTestPage, startDevhost, type Devhost } from "./harness";

const FIXTURES = join(__dirname, "fixtures");
const ARTIFACTS = join(__dirname, "artifacts");
const W = 40;
const H = 30;

// Each sheet's red channel, as make-sheets.sh writes it.
const RED = { A1: 10, A2: 20, A5: 50, B: 60, Town: 70, Water: 80, Lava: 90, Sky: 120 } as const;
const GROUND_ODD = [17, 17, 22];
const GROUND_EVEN = [23, 23, 32];

const blob3x3 = [34, 20, 36, 16, 0, 24, 40, 28, 38];

function grid(cells: Record<string, number>): number[] {
  const layer = new Array(W * H).fill(0);
  for (const [at, id] of Object.entries(cells)) {
    const [x, y] = at.split(",").map(Number);
    layer[y * W + x] = id;
  }
  return layer;
}

function withBlock(cells: Record<string, number>, base: number): Record<string, number> {
  blob3x3.forEach((shape, i) => (cells[`${3 + (i % 3)},${i < 3 ? 0 : i < 6 ? 1 : 2}`] = base + shape));
  return cells;
}

const aceSpec = {
  engine: "vxace",
  width: W,
  height: H,
  layers: [
    grid(withBlock({ "0,0": 1536 + 9, "1,0": 2048 + 47, "0,3": 2048 + 48 + 47, "7,5": 300 }, 2816)),
    grid({ "1,1": 130, "2,1": 2048 + 96 + 47 }),
    grid({ "6,4": 131 }),
    grid({ "0,5": 5 }),
  ],
  // The B tile 130 blocks the way.
  tileset: { tileset_names: ["TileA1", "TileA2", "", "", "TileA5", "TileB", "TileC", "", ""], flags: { 130: 15 } },
};

const xpSpec = {
  engine: "xp",
  width: W,
  height: H,
  layers: [grid(withBlock({ "0,0": 384 + 10, "1,0": 48 + 47 }, 96)), grid({ "1,1": 384 + 17 }), grid({})],
  tileset: { tileset_name: "Town", autotile_names: ["Water", "Lava", "", "", "", "", ""] },
};

let root: string;
let devhost: Devhost;
let page: Page;
const projects: Record<string, string> = {};

function makeProject(name: string, spec: object, sheets: string[]) {
  const dir = join(root, name);
  const specFile = join(root, `${name}.json`);
  writeFileSync(specFile, JSON.stringify(spec));
  execFileSync("ruby", [join(FIXTURES, "make-map-project.rb"), dir, specFile]);
  execFileSync(join(FIXTURES, "make-sheets.sh"), [dir, ...sheets]);
  projects[name] = dir;
}

/** The colour make-sheets.sh gives the pixel (x, y) of a sheet. */
const sheetColour = (red: number, x: number, y: number) => [red, 8 * Math.floor(x / 16), 4 * Math.floor(y / 16)];

async function pixels(points: [number, number][]): Promise<number[][]> {
  return page.evaluate((list) => {
    const canvas = document.querySelector<HTMLCanvasElement>("[data-testid=canvas-tiles]")!;
    const ctx = canvas.getContext("2d")!;
    return list.map(([x, y]) => [...ctx.getImageData(x, y, 1, 1).data.slice(0, 3)]);
  }, points);
}

/** The four quadrants' sample points of a cell at a zoom, as canvas pixels (the map not scrolled). */
function quadrantPoints(x: number, y: number, zoom: number): [number, number][] {
  const size = 32 * zoom;
  const q = 16 * zoom;
  return [
    [0, 0],
    [1, 0],
    [0, 1],
    [1, 1],
  ].map(([qx, qy]) => [x * size + qx * q + q / 4, y * size + qy * q + q / 4]);
}

/** What each quadrant of a cell shows: the 16 x 16 source square's corner on a sheet. */
type Expected = { red: number; squares: [number, number][] } | { flat: number[] };

const standard = (red: number, sx: number, sy: number): Expected => ({
  red,
  squares: [
    [sx, sy],
    [sx + 16, sy],
    [sx, sy + 16],
    [sx + 16, sy + 16],
  ],
});
const auto = (red: number, bx: number, by: number, quads: [number, number][]): Expected => ({
  red,
  squares: quads.map(([qx, qy]) => [bx + qx, by + qy]),
});

async function expectCells(cells: [number, number, Expected][], zoom: number) {
  for (const [x, y, expected] of cells) {
    const got = await pixels(quadrantPoints(x, y, zoom));
    const want =
      "flat" in expected
        ? got.map(() => expected.flat)
        : expected.squares.map(([sx, sy]) => sheetColour(expected.red, sx, sy));
    expect(got, `cell ${x},${y} at zoom ${zoom}`).toEqual(want);
  }
}

async function mount(project: "xp" | "vxace" | "parallax") {
  const engineType = project === "xp" ? "xp" : "vxace";
  await page.evaluate((p) => window.__testPage!.mount(p), { projectPath: projects[project], engineType });
  await page.getByTestId("canvas-tiles").waitFor();
}

/**
 * Waits until the canvas has drawn every chunk at this zoom and the cell shows its square: the
 * frame drawn at the zoom before can show the same colour there.
 */
async function settle(x: number, y: number, zoom: number, colour: number[]) {
  const [px, py] = quadrantPoints(x, y, zoom)[0];
  await page.waitForFunction(
    ([px, py, colour, tilePx]) => {
      const canvas = document.querySelector<HTMLCanvasElement>("[data-testid=canvas-tiles]");
      if (!canvas || canvas.dataset.pending !== "0" || canvas.dataset.tilePx !== tilePx) return false;
      const data = canvas.getContext("2d")!.getImageData(px as number, py as number, 1, 1).data;
      return (colour as number[]).every((c, i) => data[i] === c);
    },
    [px, py, colour, String(32 * zoom)] as const,
    { timeout: 10_000 },
  );
}

async function setZoom(percent: number) {
  const label = page.getByTestId("zoom-percent");
  await label.click();
  while ((await label.textContent()) !== `${percent}%`) {
    await page.getByRole("button", { name: percent < 100 ? "Zoom out" : "Zoom in" }).click();
  }
}

async function chooseEvents() {
  await page.getByRole("button", { name: /^Layer/ }).hover();
  await page.getByRole("menuitemradio", { name: /Event Layer/ }).click();
}

beforeAll(async () => {
  mkdirSync(ARTIFACTS, { recursive: true });
  root = mkdtempSync(join(tmpdir(), "velk-canvas-e2e-"));
  makeProject("vxace", aceSpec, [
    `Graphics/Tilesets/TileA1=512x384@${RED.A1}`,
    `Graphics/Tilesets/TileA2=512x384@${RED.A2}`,
    `Graphics/Tilesets/TileA5=256x512@${RED.A5}`,
    `Graphics/Tilesets/TileB=512x512@${RED.B}`,
  ]);
  makeProject("parallax", { ...aceSpec, parallax_name: "Sky", parallax_loop_x: true }, [
    `Graphics/Tilesets/TileA5=256x512@${RED.A5}`,
    `Graphics/Parallaxes/Sky=96x64@${RED.Sky}`,
  ]);
  makeProject("xp", xpSpec, [
    `Graphics/Tilesets/Town=256x256@${RED.Town}`,
    `Graphics/Autotiles/Water=96x128@${RED.Water}`,
    `Graphics/Autotiles/Lava=96x128@${RED.Lava}`,
  ]);
  devhost = await startDevhost();
  for (const dir of Object.values(projects)) {
    const result = await devhost.call("run_rvpacker", { action: "unpack", projectPath: dir, database: null });
    expect(result.status, JSON.stringify(result.body)).toBe(200);
  }
  page = await openTestPage(devhost, "mapcanvas");
});

afterAll(async () => {
  await devhost?.stop();
  rmSync(root, { recursive: true, force: true });
});

// Shape 47 and the A2 blob shapes 0 and 34, as their quadrants lie in the block.
const SHAPE_47: [number, number][] = [
  [0, 0],
  [16, 0],
  [0, 16],
  [16, 16],
];
const BLOB_0: [number, number][] = [
  [32, 64],
  [16, 64],
  [32, 48],
  [16, 48],
];
const BLOB_34: [number, number][] = [
  [0, 32],
  [16, 32],
  [0, 48],
  [16, 48],
];
const XP_0: [number, number][] = [
  [32, 64],
  [48, 64],
  [32, 80],
  [48, 80],
];
const XP_34: [number, number][] = [
  [0, 32],
  [16, 32],
  [0, 48],
  [16, 48],
];

describe("drawing", () => {
  it.each([1, 0.5])("VX Ace cells show their source squares at zoom %s", async (zoom) => {
    await mount("vxace");
    await chooseEvents();
    await setZoom(zoom * 100);
    await settle(0, 0, zoom, sheetColour(RED.A5, 32, 32));
    await expectCells(
      [
        [0, 0, standard(RED.A5, 32, 32)],
        [4, 1, auto(RED.A2, 0, 0, BLOB_0)],
        [3, 0, auto(RED.A2, 0, 0, BLOB_34)],
        [1, 1, standard(RED.B, 320, 0)],
        [2, 1, auto(RED.A1, 192, 0, SHAPE_47)],
        [6, 4, standard(RED.B, 352, 0)],
        [0, 5, { flat: GROUND_ODD }],
        [7, 5, { flat: GROUND_EVEN }],
      ],
      zoom,
    );
    await page.screenshot({ path: join(ARTIFACTS, `mapcanvas-vxace-${zoom * 100}.png`) });
  });

  it.each([1, 0.5])("XP cells show their source squares at zoom %s", async (zoom) => {
    await mount("xp");
    await chooseEvents();
    await setZoom(zoom * 100);
    await settle(0, 0, zoom, sheetColour(RED.Town, 64, 32));
    await expectCells(
      [
        [0, 0, standard(RED.Town, 64, 32)],
        [1, 0, auto(RED.Water, 0, 0, SHAPE_47)],
        [4, 1, auto(RED.Lava, 0, 0, XP_0)],
        [3, 0, auto(RED.Lava, 0, 0, XP_34)],
        [1, 1, standard(RED.Town, 32, 64)],
      ],
      zoom,
    );
  });

  it("animates the ocean and deep sea through their frames", async () => {
    await mount("vxace");
    await chooseEvents();
    await settle(0, 0, 1, sheetColour(RED.A5, 32, 32));
    const seen = new Set<string>();
    for (let i = 0; i < 8; i++) {
      const [ocean, deep] = await pixels([quadrantPoints(1, 0, 1)[0], quadrantPoints(0, 3, 1)[0]]);
      const frame = [0, 64, 128].findIndex((fx) => String(ocean) === String(sheetColour(RED.A1, fx, 0)));
      expect(frame, `ocean shows ${ocean}`).toBeGreaterThanOrEqual(0);
      expect(deep).toEqual(sheetColour(RED.A1, [0, 64, 128][frame], 96));
      seen.add(String(frame));
      await page.waitForTimeout(250);
    }
    expect(seen.size).toBeGreaterThan(1);
  });

  it("marks the cells that cannot be walked onto", async () => {
    await mount("vxace");
    await chooseEvents();
    await settle(0, 0, 1, sheetColour(RED.A5, 32, 32));
    const points: [number, number][] = [quadrantPoints(1, 1, 1)[0], quadrantPoints(3, 4, 1)[0]];
    const before = await pixels(points);
    await page.getByRole("button", { name: "Show passability" }).click();
    // The marks come with the canvas's next frame, which a loaded machine draws late.
    const marked = async () => (await pixels(points)).every((got, i) => String(got) !== String(before[i]));
    await expect.poll(marked, { timeout: 10_000 }).toBe(true);
    const after = await pixels(points);
    // The B tile on layer 1 blocks; the empty cell (3, 4) has no ground tile, which blocks too.
    for (const [i, base] of before.entries()) {
      const red = [239, 68, 68].map((c, k) => Math.round(c * 0.35 + base[k] * 0.65));
      after[i].forEach((c, k) =>
        expect(Math.abs(c - red[k]), `point ${i}: ${after[i]} vs ${red}`).toBeLessThanOrEqual(2),
      );
    }
    const [ground] = await pixels([quadrantPoints(0, 0, 1)[0]]);
    expect(ground).toEqual(sheetColour(RED.A5, 32, 32));
  });

  it("draws the parallax under the tiles, repeated across but not down, and hides it on request", async () => {
    await mount("parallax");
    await chooseEvents();
    await settle(0, 0, 1, sheetColour(RED.A5, 32, 32));
    // Sky is 96 x 64: the cell (4, 0) shows its second copy, the cell (4, 3) lies below it.
    const [across, below] = await pixels([quadrantPoints(4, 0, 1)[0], quadrantPoints(4, 3, 1)[0]]);
    expect(across).toEqual(sheetColour(RED.Sky, 4 * 32 + 4 - 96, 4));
    expect(below).toEqual(GROUND_ODD);
    await expect(page.getByTestId("canvas-status").textContent()).resolves.toContain("Parallax: Sky");
    await page.getByRole("button", { name: "Hide parallax" }).click();
    await settle(4, 0, 1, GROUND_EVEN);
  });

  it("dims the layers other than the current one in tiles mode only", async () => {
    await mount("vxace");
    await settle(0, 0, 1, sheetColour(RED.A5, 32, 32));
    const [dimmed] = await pixels([quadrantPoints(1, 1, 1)[0]]);
    const top = sheetColour(RED.B, 320, 0);
    // Layer 1 over the empty ground cell (1, 1).
    const mixed = top.map((c, i) => Math.round(c * 0.35 + GROUND_EVEN[i] * 0.65));
    dimmed.forEach((c, i) =>
      expect(Math.abs(c - mixed[i]), `channel ${i}: ${dimmed} vs ${mixed}`).toBeLessThanOrEqual(2),
    );
    await chooseEvents();
    await settle(1, 1, 1, top);
  });
});

const cellPoint = (x: number, y: number) => cellPointOf(page, x, y);
const drag = (from: [number, number], to: [number, number], button: "left" | "right" | "middle" = "left") =>
  dragCells(page, from, to, button);

const layers = () => page.evaluate(() => window.__mapPage!.layers());
const at = (all: number[][], layer: number, x: number, y: number) => all[layer][y * W + x];
const scrollOf = () =>
  page.evaluate(() => {
    const area = document.querySelector<HTMLElement>("[data-testid=canvas-scroll]")!;
    return { left: area.scrollLeft, top: area.scrollTop };
  });

describe("painting", () => {
  it("paints with each tool, erases with the right button, and undoes and redoes with the keys", async () => {
    await mount("vxace");
    await settle(0, 0, 1, sheetColour(RED.A5, 32, 32));
    const original = await layers();
    const palette = page.getByTestId("palette-canvas");
    await palette.evaluate((el) => (el.parentElement!.scrollTop = 16 * 32 - 100));
    const paletteBox = (await palette.boundingBox())!;
    await page.mouse.click(paletteBox.x + 32 + 16, paletteBox.y + 16 * 32 + 16);
    const A5_1 = 1537;

    await drag([6, 1], [8, 1]); // pencil
    await page.keyboard.press("w");
    await drag([2, 5], [0, 4]); // rectangle
    await page.keyboard.press("r");
    await drag([7, 1], [7, 1]); // eraser
    await drag([1, 0], [1, 0], "right"); // the right button erases with any tool
    await page.keyboard.press("e");
    await page.getByRole("button", { name: /^Layer/ }).hover();
    await page.getByRole("menuitemradio", { name: /Layer 2/ }).click();
    await drag([10, 10], [10, 10]); // fill the empty region of layer 2
    let now = await layers();
    expect([at(now, 0, 6, 1), at(now, 0, 7, 1), at(now, 0, 8, 1), at(now, 0, 1, 0)]).toEqual([A5_1, 0, A5_1, 0]);
    for (let y = 4; y <= 5; y++) for (let x = 0; x <= 2; x++) expect(at(now, 0, x, y), `${x},${y}`).toBe(A5_1);
    expect(now[2].filter((id) => id === A5_1)).toHaveLength(W * H - 1);
    expect(at(now, 2, 6, 4)).toBe(131);
    expect(now[3]).toEqual(original[3]);
    const painted = now;

    const steps = await page.evaluate(() => window.__mapPage!.steps().undo);
    for (let i = 0; i < steps; i++) await page.keyboard.press("Control+z");
    expect(await layers()).toEqual(original);
    for (let i = 0; i < steps; i++) await page.keyboard.press("Control+Shift+Z");
    now = await layers();
    expect(now).toEqual(painted);
    await page.screenshot({ path: join(ARTIFACTS, "mapcanvas-painted.png") });
  });

  it("zooms with Ctrl+wheel about the mouse without zooming the page, and pans", async () => {
    await mount("vxace");
    await settle(0, 0, 1, sheetColour(RED.A5, 32, 32));
    const point = await cellPoint(10, 8);
    await page.mouse.move(point.x, point.y);
    await page.keyboard.down("Control");
    await page.mouse.wheel(0, -100);
    await page.mouse.wheel(0, -100);
    await page.mouse.wheel(0, -100);
    await page.keyboard.up("Control");
    await expect.poll(() => page.getByTestId("zoom-percent").textContent()).toBe("200%");
    expect(await page.evaluate(() => window.visualViewport?.scale)).toBe(1);
    // The cell under the mouse stays under it.
    const after = await cellPoint(10, 8);
    expect(Math.abs(after.x - point.x)).toBeLessThanOrEqual(32);
    expect(Math.abs(after.y - point.y)).toBeLessThanOrEqual(32);

    const before = await layers();
    const start = await scrollOf();
    await page.mouse.move(600, 400);
    await page.mouse.down({ button: "middle" });
    await page.mouse.move(500, 350, { steps: 3 });
    await page.mouse.up({ button: "middle" });
    expect(await scrollOf()).toEqual({ left: start.left + 100, top: start.top + 50 });
    await page.keyboard.down("Space");
    await page.mouse.move(500, 350);
    await page.mouse.down();
    await page.mouse.move(560, 390, { steps: 3 });
    await page.mouse.up();
    await page.keyboard.up("Space");
    expect(await scrollOf()).toEqual({ left: start.left + 40, top: start.top + 10 });
    expect(await layers()).toEqual(before);
  });
});

const eventsSpec = {
  engine: "vxace",
  width: W,
  height: H,
  layers: [grid({}), grid({}), grid({}), grid({})],
  tileset: aceSpec.tileset,
  events: [
    { id: 1, x: 5, y: 5, pages: [{}] },
    { id: 2, name: "Chest", x: 5, y: 5, pages: [{}] },
    { id: 3, x: 5, y: 5, pages: [{}] },
    { id: 4, x: 10, y: 5, pages: [{ character_name: "Actor1", route: [[3], [3]] }] },
    { id: 5, name: "Gate", x: 14, y: 5, pages: [{ comments: ["@wide: 2,2"] }] },
    { id: 6, x: 20, y: 8, pages: [{}] },
    { id: 7, name: "Ref1,2", x: 24, y: 8, pages: [{}] },
  ],
};

const templates = {
  tpl_map1_ev2: { id: "tpl_map1_ev2", name: "Chest", mapId: 1, eventId: 2, createdAt: 1, updatedAt: 1, pages: [] },
};

const pageEvents = () => page.evaluate(() => window.__mapPage!.events());
const pageSelection = () => page.evaluate(() => window.__mapPage!.selection());
const reports = (what: string) =>
  page.evaluate((w) => window.__testPage!.events.filter(([k]) => k === w).map(([, v]) => v), what);

async function click(
  x: number,
  y: number,
  options: { button?: "left" | "right"; modifiers?: ("Shift" | "Control")[] } = {},
) {
  const point = await cellPoint(x, y);
  for (const key of options.modifiers ?? []) await page.keyboard.down(key);
  await page.mouse.click(point.x, point.y, { button: options.button ?? "left" });
  for (const key of options.modifiers ?? []) await page.keyboard.up(key);
}

describe("events", () => {
  beforeAll(async () => {
    makeProject("events", eventsSpec, [
      `Graphics/Tilesets/TileA5=256x512@${RED.A5}`,
      "Graphics/Characters/Actor1=384x256@100",
    ]);
    const result = await devhost.call("run_rvpacker", {
      action: "unpack",
      projectPath: projects.events,
      database: null,
    });
    expect(result.status).toBe(200);
  });

  async function mountEvents() {
    await page.evaluate((p) => window.__testPage!.mount(p), {
      projectPath: projects.events,
      engineType: "vxace",
      templates,
    });
    await page.getByTestId("canvas-tiles").waitFor();
    await chooseEvents();
  }

  it("selects, cycles, drags, swaps and stacks, and Escape leaves a drag without changes", async () => {
    await mountEvents();
    await click(5, 5);
    await click(5, 5);
    await click(5, 5);
    expect(await pageSelection()).toEqual(["3"]);
    await click(10, 5, { modifiers: ["Shift"] });
    expect(await pageSelection()).toEqual(["4", "3"]);

    await drag([10, 5], [12, 7]); // the two selected move together
    let events = await pageEvents();
    expect([events[4], events[3]].map((e) => [e.x, e.y])).toEqual([
      [12, 7],
      [7, 7],
    ]);

    await click(20, 8);
    await drag([20, 8], [12, 7]); // onto event 4: a swap
    events = await pageEvents();
    expect([events[6], events[4]].map((e) => [e.x, e.y])).toEqual([
      [12, 7],
      [20, 8],
    ]);
    // Shift held at the release: a stack (Shift at the press would add to the selection).
    const from = await cellPoint(20, 8);
    const to = await cellPoint(12, 7);
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await page.mouse.move(to.x, to.y, { steps: 4 });
    await page.keyboard.down("Shift");
    await expect.poll(() => page.getByTestId("canvas-status").textContent()).toContain("Stack EV4 onto EV6");
    await page.mouse.up();
    await page.keyboard.up("Shift");
    events = await pageEvents();
    expect([events[6], events[4]].map((e) => [e.x, e.y])).toEqual([
      [12, 7],
      [12, 7],
    ]);

    // A wide event keeps its whole footprint on the map.
    await click(14, 5);
    await drag([14, 5], [W - 1, H - 1]);
    expect((await pageEvents())[5]).toMatchObject({ x: W - 2, y: H - 2 });

    const before = await pageEvents();
    const start = await cellPoint(24, 8);
    await page.mouse.move(start.x, start.y);
    await page.mouse.down();
    await page.mouse.move(start.x + 100, start.y + 64, { steps: 4 });
    await expect.poll(() => page.getByTestId("canvas-status").textContent()).toContain("Moving EV7");
    await page.keyboard.press("Escape");
    await page.mouse.up();
    expect(await pageEvents()).toEqual(before);
    await page.screenshot({ path: join(ARTIFACTS, "mapcanvas-events.png") });
  });

  it("selects with a marquee, copies, cuts and pastes with the keys", async () => {
    await mountEvents();
    await drag([4, 4], [11, 6]);
    expect((await pageSelection()).sort()).toEqual(["1", "2", "3", "4"]);
    await page.keyboard.press("Control+c");
    expect(await reports("copy")).toEqual([["1", "2", "3", "4"]]);
    const target = await cellPoint(2, 20);
    await page.mouse.move(target.x, target.y);
    await expect.poll(() => page.getByTestId("canvas-status").textContent()).toContain("X: 2, Y: 20");
    await page.keyboard.press("Control+v");
    let events = await pageEvents();
    expect(Object.keys(events)).toHaveLength(11);
    expect(events[8]).toMatchObject({ x: 2, y: 20, name: "EV008" });
    expect(events[9]).toMatchObject({ x: 2, y: 20, name: "Chest" });
    expect(events[11]).toMatchObject({ x: 7, y: 20 });
    await click(20, 8);
    await page.keyboard.press("Control+x");
    events = await pageEvents();
    expect(events[6]).toBeUndefined();
    await page.keyboard.press("Control+a");
    expect(await pageSelection()).toHaveLength(10);
  });

  it("offers the tile's events in the context menu, edits, and opens a template's source on double click", async () => {
    await mountEvents();
    await click(5, 5, { button: "right" });
    const menu = page.getByTestId("event-context-menu");
    await expect(menu.getByText("Events on this tile (3)").isVisible()).resolves.toBe(true);
    await menu.getByRole("menuitemradio", { name: /Chest/ }).click();
    expect(await pageSelection()).toEqual(["2"]);
    await menu.getByRole("menuitem", { name: "Edit Event" }).click();
    expect(await reports("edit")).toEqual(["2"]);
    await expect(menu.count()).resolves.toBe(0);

    // Near the bottom right corner the menu stays inside the window.
    const corner = await page.evaluate(() => {
      const area = document.querySelector<HTMLElement>("[data-testid=canvas-scroll]")!;
      const box = area.getBoundingClientRect();
      return { x: box.left + area.clientWidth - 3, y: box.top + area.clientHeight - 3 };
    });
    await page.mouse.click(corner.x, corner.y, { button: "right" });
    const box = (await menu.boundingBox())!;
    expect(box.x + 230).toBeLessThanOrEqual(1280);
    expect(box.y + 240).toBeLessThanOrEqual(840);
    await page.mouse.click(600, 300);
    await expect(menu.count()).resolves.toBe(0);

    const instance = await cellPoint(24, 8);
    await page.mouse.dblclick(instance.x, instance.y);
    expect(await reports("navigate")).toEqual([{ mapId: 1, eventId: 2 }]);
    const empty = await cellPoint(30, 20);
    await page.mouse.dblclick(empty.x, empty.y);
    expect(await reports("create")).toEqual([{ x: 30, y: 20 }]);
  });

  it("places a template from the menu of an empty tile", async () => {
    await mountEvents();
    await click(30, 12, { button: "right" });
    await page.getByRole("menuitem", { name: "New Event from Template..." }).click();
    await page.getByRole("button", { name: "Place" }).click();
    expect(await reports("placed")).toEqual([{ id: 8, name: "Ref1,2", x: 30, y: 12 }]);
    expect(await pageSelection()).toEqual(["8"]);
    expect((await pageEvents())[8]).toMatchObject({ x: 30, y: 12 });
  });
});
