// The tileset palette in Chromium against the test host, on generated sheets: each face shows
// the right source squares, and clicks and drags pick the blocks they should.
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openTestPage, startDevhost, type Devhost } from "./harness";

const SHEETS = join(__dirname, "fixtures", "make-sheets.sh");
const ARTIFACTS = join(__dirname, "artifacts");

// Each sheet's red channel, as make-sheets.sh writes it.
const RED = { A1: 10, A3: 30, A4: 40, A5: 50, B: 60, Town: 70, Water: 80 } as const;
const SLATE_800 = [30, 41, 59];
const SLATE_900 = [15, 23, 42];

const aceTileset = {
  id: 1,
  name: "World",
  tileset_names: ["TileA1", "", "TileA3", "TileA4", "TileA5", "TileB", "", "", ""],
};
const xpTileset = { id: 1, name: "Town", tileset_name: "Town", autotile_names: ["Water", "", "", "", "", "", ""] };

let root: string;
let project: string;
let devhost: Devhost;
let page: Page;

/** The colour make-sheets.sh gives the pixel (x, y) of a sheet. */
function sheetColour(red: number, x: number, y: number): number[] {
  return [red, 8 * Math.floor(x / 16), 4 * Math.floor(y / 16)];
}

async function pixel(x: number, y: number): Promise<number[]> {
  return page.evaluate(
    ([px, py]) => {
      const canvas = document.querySelector<HTMLCanvasElement>("[data-testid=palette-canvas]")!;
      return [...canvas.getContext("2d")!.getImageData(px, py, 1, 1).data.slice(0, 3)];
    },
    [x, y],
  );
}

/** Checks two pixels of a palette cell (one in each half) against their source square. */
async function expectCellShows(col: number, row: number, red: number | number[], srcX = 0, srcY = 0) {
  for (const [dx, dy] of [
    [4, 4],
    [20, 20],
  ]) {
    const expected = Array.isArray(red) ? red : sheetColour(red, srcX + dx, srcY + dy);
    expect(await pixel(col * 32 + dx, row * 32 + dy), `cell ${col},${row} at +${dx}`).toEqual(expected);
  }
}

async function mount(props: Record<string, unknown>) {
  await page.evaluate((p) => window.__testPage!.mount(p), { projectPath: project, selectedBlock: null, ...props });
  await page.getByTestId("palette-canvas").waitFor();
  await page.getByRole("status").waitFor({ state: "detached" });
  await page.waitForTimeout(50);
}

/** A point in the viewport over the palette cell, scrolling the palette to it first. */
async function cellPoint(col: number, row: number): Promise<{ x: number; y: number }> {
  const canvas = page.getByTestId("palette-canvas");
  await canvas.evaluate((el, r) => (el.parentElement!.scrollTop = Math.max(0, r * 32 - 160)), row);
  const box = (await canvas.boundingBox())!;
  return { x: box.x + col * 32 + 16, y: box.y + row * 32 + 16 };
}

async function drag(from: [number, number], to: [number, number]) {
  const start = await cellPoint(...from);
  await page.mouse.move(start.x, start.y);
  await page.mouse.down();
  const end = await cellPoint(...to);
  await page.mouse.move(end.x, end.y, { steps: 4 });
  await page.mouse.up();
}

async function lastBlock(): Promise<Record<string, unknown> | undefined> {
  const events = await page.evaluate(() => window.__testPage!.events);
  return events.filter(([what]) => what === "block").at(-1)?.[1] as Record<string, unknown> | undefined;
}

async function blockCount(): Promise<number> {
  return page.evaluate(() => window.__testPage!.events.length);
}

beforeAll(async () => {
  mkdirSync(ARTIFACTS, { recursive: true });
  root = mkdtempSync(join(tmpdir(), "velk-palette-e2e-"));
  project = join(root, "Sheets");
  mkdirSync(project);
  writeFileSync(join(project, "Game.rvproj2"), "");
  execFileSync(SHEETS, [
    project,
    `Graphics/Tilesets/TileA1=512x384@${RED.A1}`,
    `Graphics/Tilesets/TileA3=512x256@${RED.A3}`,
    `Graphics/Tilesets/TileA4=512x480@${RED.A4}`,
    `Graphics/Tilesets/TileA5=256x512@${RED.A5}`,
    `Graphics/Tilesets/TileB=512x512@${RED.B}`,
    `Graphics/Tilesets/Town=256x192@${RED.Town}`,
    `Graphics/Autotiles/Water=96x128@${RED.Water}`,
  ]);
  devhost = await startDevhost();
  page = await openTestPage(devhost, "palette");
});

afterAll(async () => {
  await devhost?.stop();
  rmSync(root, { recursive: true, force: true });
});

describe("tileset palette, VX Ace face", () => {
  it("shows the autotile previews, the empty A2 slot and A5 under All", async () => {
    await mount({ currentTileset: aceTileset, engineType: "vxace" });
    await expectCellShows(2, 1, RED.A1, 0, 288);
    await expectCellShows(5, 0, RED.A1, 448, 0);
    await expectCellShows(0, 2, SLATE_800);
    await expectCellShows(2, 7, RED.A3, 128, 64);
    await expectCellShows(1, 11, RED.A4, 64, 96);
    await expectCellShows(1, 12, RED.A4, 64, 160);
    await expectCellShows(3, 20, RED.A5, 96, 128);
    await page.screenshot({ path: join(ARTIFACTS, "palette-vxace-all.png") });
  });

  it("picks one autotile at a time and blocks of A5 tiles", async () => {
    await drag([2, 1], [2, 1]);
    expect(await lastBlock()).toMatchObject({ tab: "A", col: 2, row: 1, cols: 1, rows: 1, tileId: 2528 });
    await drag([0, 0], [3, 0]);
    expect(await lastBlock()).toMatchObject({ col: 0, row: 0, cols: 1, rows: 1, tileId: 2048, tiles: [[2048]] });
    await drag([1, 17], [2, 3]);
    expect(await lastBlock()).toMatchObject({
      col: 1,
      row: 16,
      cols: 2,
      rows: 2,
      tiles: [
        [1537, 1538],
        [1545, 1546],
      ],
    });
  });

  it("shows both halves of sheet B and picks across them", async () => {
    await page.getByRole("button", { name: "B", exact: true }).click();
    expect(await lastBlock()).toMatchObject({ tab: "B", tileId: 0 });
    await page.waitForTimeout(100);
    await expectCellShows(3, 2, RED.B, 96, 64);
    await expectCellShows(3, 20, RED.B, 352, 128);
    await drag([3, 20], [4, 21]);
    expect(await lastBlock()).toMatchObject({
      tab: "B",
      col: 3,
      row: 20,
      cols: 2,
      rows: 2,
      tileId: 163,
      tiles: [
        [163, 164],
        [171, 172],
      ],
    });
    await expect(page.getByText("Selection: 2×2 (3, 20)").isVisible()).resolves.toBe(true);
    // The selection is painted over its cells in the primary colour.
    expect(await pixel(3 * 32 + 4, 20 * 32 + 4)).not.toEqual(sheetColour(RED.B, 352 + 4, 128 + 4));
  });
});

describe("tileset palette, XP face", () => {
  it("shows the no-tile cell, the autotiles and the tileset sheet", async () => {
    await mount({ currentTileset: xpTileset, engineType: "xp" });
    await expect(page.getByTestId("palette-tileset-name").textContent()).resolves.toBe("Town");
    await expectCellShows(1, 0, RED.Water, 0, 0);
    await expectCellShows(2, 0, SLATE_900);
    expect(await pixel(2, 2)).toEqual(SLATE_800);
    await expectCellShows(3, 2, RED.Town, 96, 32);
    await page.screenshot({ path: join(ARTIFACTS, "palette-xp.png") });
  });

  it("picks the no-tile cell as 0 and only rows the sheet has", async () => {
    await drag([0, 0], [0, 0]);
    expect(await lastBlock()).toMatchObject({ col: 0, row: 0, tileId: 0, tiles: [[0]] });
    await drag([2, 3], [2, 0]);
    expect(await lastBlock()).toMatchObject({
      col: 2,
      row: 1,
      cols: 1,
      rows: 3,
      tileId: 386,
      tiles: [[386], [394], [402]],
    });
    await drag([1, 5], [1, 12]);
    expect(await lastBlock()).toMatchObject({ col: 1, row: 5, cols: 1, rows: 2, tiles: [[417], [425]] });
    const before = await blockCount();
    await drag([0, 10], [0, 10]);
    expect(await blockCount()).toBe(before);
  });
});
