// What the canvas draws around the tile layers: the checkered ground, the parallax, the
// passability overlay, the grid and the tool's outline. Every function draws only the cells in
// the view; the context's origin is the view's top left corner.

import { isTilePassable, type PassageFlags } from "../../model/passability";
import type { TileIdSpace } from "../../model/tileIds";
import type { CellRect } from "../view/viewModel";
import type { PixelRect } from "./tileChunks";

export interface VisibleCells {
  x0: number;
  y0: number;
  x1: number;
  y1: number;
}

/** The cells that meet the view, clamped into the map (empty when x1 < x0). */
function visibleCells(view: PixelRect, tilePx: number, width: number, height: number): VisibleCells {
  return {
    x0: Math.max(0, Math.floor(view.x / tilePx)),
    y0: Math.max(0, Math.floor(view.y / tilePx)),
    x1: Math.min(width - 1, Math.floor((view.x + view.w - 1) / tilePx)),
    y1: Math.min(height - 1, Math.floor((view.y + view.h - 1) / tilePx)),
  };
}

const GROUND = "#111116";
const GROUND_EVEN = "#171720";

let checker: { tilePx: number; canvas: HTMLCanvasElement } | null = null;

function checkerTile(tilePx: number): HTMLCanvasElement {
  if (checker?.tilePx === tilePx) return checker.canvas;
  const canvas = document.createElement("canvas");
  canvas.width = canvas.height = tilePx * 2;
  const ctx = canvas.getContext("2d")!;
  ctx.fillStyle = GROUND;
  ctx.fillRect(0, 0, tilePx * 2, tilePx * 2);
  ctx.fillStyle = GROUND_EVEN;
  ctx.fillRect(0, 0, tilePx, tilePx);
  ctx.fillRect(tilePx, tilePx, tilePx, tilePx);
  checker = { tilePx, canvas };
  return canvas;
}

/** The ground of a picture whose corner is a cell with an even x + y, `w` by `h` pixels. */
export function fillGround(ctx: CanvasRenderingContext2D, w: number, h: number, tilePx: number): void {
  const pattern = ctx.createPattern(checkerTile(tilePx), "repeat");
  if (!pattern) return;
  ctx.fillStyle = pattern;
  ctx.fillRect(0, 0, w, h);
}

/** The ground under the map: cells whose x + y is even are a shade lighter. */
export function drawGround(
  ctx: CanvasRenderingContext2D,
  view: PixelRect,
  tilePx: number,
  mapW: number,
  mapH: number,
): void {
  const pattern = ctx.createPattern(checkerTile(tilePx), "repeat");
  const w = Math.min(view.w, mapW * tilePx - view.x);
  const h = Math.min(view.h, mapH * tilePx - view.y);
  if (!pattern || w <= 0 || h <= 0) return;
  ctx.save();
  ctx.translate(-view.x, -view.y);
  ctx.fillStyle = pattern;
  ctx.fillRect(view.x, view.y, w, h);
  ctx.restore();
}

export interface ParallaxLook {
  image: CanvasImageSource & { width: number; height: number };
  loopX: boolean;
  loopY: boolean;
}

/** The parallax at its size times the zoom from the map's corner, repeated along the looping sides. */
export function drawParallax(
  ctx: CanvasRenderingContext2D,
  view: PixelRect,
  look: ParallaxLook,
  zoom: number,
  mapPxW: number,
  mapPxH: number,
): void {
  const w = look.image.width * zoom;
  const h = look.image.height * zoom;
  if (!(w > 0 && h > 0)) return;
  const copies = (loop: boolean, from: number, span: number, size: number, limit: number): number[] => {
    if (!loop) return from < size ? [0] : [];
    const out: number[] = [];
    for (let p = Math.floor(from / size) * size; p < Math.min(from + span, limit); p += size) out.push(p);
    return out;
  };
  ctx.save();
  ctx.beginPath();
  ctx.rect(0, 0, Math.min(view.w, mapPxW - view.x), Math.min(view.h, mapPxH - view.y));
  ctx.clip();
  for (const py of copies(look.loopY, view.y, view.h, h, mapPxH)) {
    for (const px of copies(look.loopX, view.x, view.w, w, mapPxW))
      ctx.drawImage(look.image, px - view.x, py - view.y, w, h);
  }
  ctx.restore();
}

/** Cells the player cannot walk onto, in translucent red. */
export function drawPassability(
  ctx: CanvasRenderingContext2D,
  view: PixelRect,
  tilePx: number,
  table: { layers: readonly ArrayLike<number>[]; width: number; height: number },
  flags: PassageFlags | null,
  space: TileIdSpace,
): void {
  const cells = visibleCells(view, tilePx, table.width, table.height);
  ctx.beginPath();
  for (let y = cells.y0; y <= cells.y1; y++) {
    for (let x = cells.x0; x <= cells.x1; x++) {
      if (!isTilePassable(x, y, table, flags, space))
        ctx.rect(x * tilePx - view.x, y * tilePx - view.y, tilePx, tilePx);
    }
  }
  ctx.fillStyle = "rgba(239, 68, 68, 0.35)";
  ctx.fill();
}

/** One-pixel lines on the tile boundaries in the view. */
export function drawGrid(
  ctx: CanvasRenderingContext2D,
  view: PixelRect,
  tilePx: number,
  mapW: number,
  mapH: number,
): void {
  const cells = visibleCells(view, tilePx, mapW, mapH);
  const right = Math.min(view.w, mapW * tilePx - view.x);
  const bottom = Math.min(view.h, mapH * tilePx - view.y);
  ctx.beginPath();
  for (let x = cells.x0; x <= cells.x1 + 1; x++) {
    const px = Math.round(x * tilePx - view.x) + 0.5;
    ctx.moveTo(px, 0);
    ctx.lineTo(px, bottom);
  }
  for (let y = cells.y0; y <= cells.y1 + 1; y++) {
    const py = Math.round(y * tilePx - view.y) + 0.5;
    ctx.moveTo(0, py);
    ctx.lineTo(right, py);
  }
  ctx.strokeStyle = "rgba(255, 255, 255, 0.1)";
  ctx.lineWidth = 1;
  ctx.stroke();
}

export interface ToolOutline {
  rect: CellRect;
  fill: string;
  stroke: string;
  lineWidth: number;
}

export function drawToolOutline(
  ctx: CanvasRenderingContext2D,
  view: PixelRect,
  tilePx: number,
  outline: ToolOutline,
): void {
  const { rect } = outline;
  const x = Math.min(rect.x0, rect.x1) * tilePx - view.x;
  const y = Math.min(rect.y0, rect.y1) * tilePx - view.y;
  const w = (Math.abs(rect.x1 - rect.x0) + 1) * tilePx;
  const h = (Math.abs(rect.y1 - rect.y0) + 1) * tilePx;
  ctx.fillStyle = outline.fill;
  ctx.fillRect(x, y, w, h);
  ctx.strokeStyle = outline.stroke;
  ctx.lineWidth = outline.lineWidth;
  ctx.strokeRect(x, y, w, h);
}
