// Paints the palette picture: the sheets or previews of the shown tab, the grid and the selection.

import type { PrimaryColorValue } from "../../foundation/page/theme";
import { XP_AUTOTILE_SLOTS, type VxSheetSlot } from "../model/drawInfo";
import type { TilesetSheets } from "../render/sheets";
import { previewsOf, type PaletteView, type TileBlock } from "./paletteModel";

export const PALETTE_WIDTH = 256;
const CELL = 32;
const GRID = "rgba(148, 163, 184, 0.12)";
const DIVIDER = "rgba(148, 163, 184, 0.35)";
const EMPTY_PREVIEW = "#1e293b";
const EMPTY_AUTOTILE = "#0f172a";

function divider(ctx: CanvasRenderingContext2D, y: number): void {
  ctx.strokeStyle = DIVIDER;
  ctx.lineWidth = 2;
  ctx.beginPath();
  ctx.moveTo(0, y);
  ctx.lineTo(PALETTE_WIDTH, y);
  ctx.stroke();
}

function drawXp(ctx: CanvasRenderingContext2D, sheets: TilesetSheets): void {
  ctx.fillStyle = EMPTY_PREVIEW;
  ctx.fillRect(0, 0, CELL, CELL);
  ctx.strokeStyle = "rgba(148, 163, 184, 0.4)";
  ctx.lineWidth = 1;
  ctx.beginPath();
  ctx.moveTo(8, 8);
  ctx.lineTo(24, 24);
  ctx.moveTo(24, 8);
  ctx.lineTo(8, 24);
  ctx.stroke();
  XP_AUTOTILE_SLOTS.forEach((slot, k) => {
    const img = sheets[slot];
    const x = (k + 1) * CELL;
    if (img) {
      ctx.drawImage(img, 0, 0, CELL, CELL, x, 0, CELL, CELL);
    } else {
      ctx.fillStyle = EMPTY_AUTOTILE;
      ctx.fillRect(x, 0, CELL, CELL);
    }
  });
  const sheet = sheets.xp_tileset;
  if (sheet) ctx.drawImage(sheet, 0, CELL);
  divider(ctx, CELL);
}

function drawPreviews(
  ctx: CanvasRenderingContext2D,
  view: Extract<PaletteView, { face: "vx" }>,
  sheets: TilesetSheets,
): void {
  previewsOf(view.subTab).forEach((preview, i) => {
    const x = (i % 8) * CELL;
    const y = Math.floor(i / 8) * CELL;
    const img = sheets[preview.category];
    if (img) {
      ctx.drawImage(img, preview.srcX, preview.srcY, CELL, CELL, x, y, CELL, CELL);
    } else {
      ctx.fillStyle = EMPTY_PREVIEW;
      ctx.fillRect(x, y, CELL, CELL);
    }
  });
}

function drawVx(
  ctx: CanvasRenderingContext2D,
  view: Extract<PaletteView, { face: "vx" }>,
  sheets: TilesetSheets,
): void {
  if (view.tab !== "A") {
    if (view.tab === "B") {
      // Show through where the sheet's first tile (the "no tile" of tab B) is transparent.
      ctx.fillStyle = "rgba(148, 163, 184, 0.08)";
      ctx.fillRect(0, 0, 16, 16);
      ctx.fillRect(16, 16, 16, 16);
    }
    const img = sheets[view.tab as VxSheetSlot];
    if (img) {
      ctx.drawImage(img, 0, 0, 256, 512, 0, 0, 256, 512);
      ctx.drawImage(img, 256, 0, 256, 512, 0, 512, 256, 512);
    }
    divider(ctx, 512);
    return;
  }
  if (view.subTab === "A5") {
    if (sheets.A5) ctx.drawImage(sheets.A5, 0, 0);
    return;
  }
  drawPreviews(ctx, view, sheets);
  if (view.subTab === "All") {
    if (sheets.A5) ctx.drawImage(sheets.A5, 0, 512);
    divider(ctx, 512);
  }
}

function drawGrid(ctx: CanvasRenderingContext2D, height: number): void {
  ctx.strokeStyle = GRID;
  ctx.lineWidth = 1;
  ctx.beginPath();
  for (let x = CELL; x < PALETTE_WIDTH; x += CELL) {
    ctx.moveTo(x + 0.5, 0);
    ctx.lineTo(x + 0.5, height);
  }
  for (let y = CELL; y < height; y += CELL) {
    ctx.moveTo(0, y + 0.5);
    ctx.lineTo(PALETTE_WIDTH, y + 0.5);
  }
  ctx.stroke();
}

export function drawPalette(
  ctx: CanvasRenderingContext2D,
  view: PaletteView,
  sheets: TilesetSheets,
  height: number,
  selection: TileBlock | null,
  colour: PrimaryColorValue,
): void {
  ctx.imageSmoothingEnabled = false;
  ctx.clearRect(0, 0, PALETTE_WIDTH, height);
  if (view.face === "xp") drawXp(ctx, sheets);
  else drawVx(ctx, view, sheets);
  drawGrid(ctx, height);
  const shownTab = view.face === "xp" ? "A" : view.tab;
  if (selection && selection.tab === shownTab) {
    const [x, y, w, h] = [selection.col * CELL, selection.row * CELL, selection.cols * CELL, selection.rows * CELL];
    ctx.fillStyle = colour.rgba(0.25);
    ctx.fillRect(x, y, w, h);
    ctx.strokeStyle = colour.hex;
    ctx.lineWidth = 2;
    ctx.strokeRect(x + 1, y + 1, w - 2, h - 2);
  }
}
