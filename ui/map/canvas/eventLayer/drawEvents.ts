// Draws the events in the view: route previews, sprites, markers, labels, stacked badges, the
// feedback of a drag and the marquee. The context's origin is the view's top left corner.

import type { PrimaryColorValue } from "../../../foundation";
import { drawRoutePreview, type RoutePreview } from "../../motion/routePreview";
import { getSpriteFrame } from "../../motion/sprites";
import type { CanvasMode, Cell } from "../view/viewModel";
import type { PixelRect } from "../viewport/tileChunks";
import { dropTarget, stackedCells, eventLabel, type Drag, type Marquee, type PlacedEvent } from "./eventLayerModel";

export interface EventScene {
  placed: readonly PlacedEvent[];
  /** Route previews by event id, with the bounds of their points in tiles. */
  previews: ReadonlyMap<string, readonly PreviewWithBounds[]>;
  selection: ReadonlySet<string>;
  /** The event under the mouse in events mode. */
  hoveredId: string | null;
  /** The hover cell while the mouse is over the canvas. */
  hover: Cell | null;
  mode: CanvasMode;
  drag: Drag | null;
  marquee: Marquee | null;
  shift: boolean;
  routes: boolean;
  primary: PrimaryColorValue;
  sheets: ReadonlyMap<string, HTMLImageElement>;
  engineType: string;
  clock: number;
  zoom: number;
}

export interface PreviewWithBounds {
  preview: RoutePreview;
  x0: number;
  y0: number;
  x1: number;
  y1: number;
}

export function withBounds(preview: RoutePreview): PreviewWithBounds {
  const xs = preview.waypoints.map((w) => w.x);
  const ys = preview.waypoints.map((w) => w.y);
  // A jump curves up to half a tile above its points.
  return { preview, x0: Math.min(...xs), y0: Math.min(...ys) - 1, x1: Math.max(...xs), y1: Math.max(...ys) };
}

const CYAN = "#06b6d4";
const TAG_HEIGHT = 14;
const widths = new Map<string, number>();

function textWidth(ctx: CanvasRenderingContext2D, text: string): number {
  let width = widths.get(text);
  if (width === undefined) {
    width = ctx.measureText(text).width;
    if (widths.size > 5000) widths.clear();
    widths.set(text, width);
  }
  return width;
}

interface Box {
  x: number;
  y: number;
  w: number;
  h: number;
}

function boxOf(x: number, y: number, width: number, height: number, tilePx: number, view: PixelRect): Box {
  return { x: x * tilePx - view.x, y: y * tilePx - view.y, w: width * tilePx, h: height * tilePx };
}

function visible(box: Box, view: PixelRect): boolean {
  return box.x + box.w >= 0 && box.x <= view.w && box.y + box.h + TAG_HEIGHT >= 0 && box.y - TAG_HEIGHT <= view.h;
}

function drawSprite(ctx: CanvasRenderingContext2D, scene: EventScene, p: PlacedEvent, box: Box, alpha: number): void {
  const pages = p.event.pages;
  const page = Array.isArray(pages) ? (pages[0] as Record<string, unknown> | null) : null;
  const graphic = page?.graphic as Record<string, unknown> | null | undefined;
  const name = graphic?.character_name;
  if (typeof name !== "string" || name === "") return;
  const sheet = scene.sheets.get(name);
  if (!sheet) return;
  const frame = getSpriteFrame(sheet.naturalWidth || sheet.width, sheet.naturalHeight || sheet.height, name, graphic, page, scene.engineType, scene.clock);
  if (frame.frameW <= 0 || frame.frameH <= 0) return;
  const w = frame.frameW * scene.zoom;
  const h = frame.frameH * scene.zoom;
  ctx.globalAlpha = alpha;
  ctx.drawImage(sheet, frame.sx, frame.sy, frame.frameW, frame.frameH, box.x + (box.w - w) / 2, box.y + box.h - h, w, h);
  ctx.globalAlpha = 1;
}

function outlined(ctx: CanvasRenderingContext2D, box: Box, fill: string, stroke: string, lineWidth: number, dash: number[] = []): void {
  ctx.fillStyle = fill;
  ctx.fillRect(box.x + 1, box.y + 1, box.w - 2, box.h - 2);
  ctx.setLineDash(dash);
  ctx.strokeStyle = stroke;
  ctx.lineWidth = lineWidth;
  ctx.strokeRect(box.x + 1, box.y + 1, box.w - 2, box.h - 2);
  ctx.setLineDash([]);
}

function tag(ctx: CanvasRenderingContext2D, box: Box, text: string, colour: string): void {
  ctx.font = "bold 9px sans-serif";
  const w = Math.max(box.w, textWidth(ctx, text) + 8);
  const y = box.y >= TAG_HEIGHT ? box.y - TAG_HEIGHT : box.y + box.h;
  ctx.fillStyle = colour;
  ctx.fillRect(box.x, y, w, TAG_HEIGHT);
  ctx.fillStyle = "#ffffff";
  ctx.textBaseline = "middle";
  ctx.textAlign = "left";
  ctx.fillText(text, box.x + 4, y + TAG_HEIGHT / 2);
}

function marker(ctx: CanvasRenderingContext2D, scene: EventScene, p: PlacedEvent, box: Box, tilePx: number): void {
  const selected = scene.selection.has(p.id);
  const hovered = scene.mode === "events" && scene.hoveredId === p.id;
  const events = scene.mode === "events";
  const { primary } = scene;
  let tagColour: string;
  if (p.template) {
    const a = selected ? 0.4 : hovered ? 0.3 : events ? 0.22 : 0.12;
    outlined(ctx, box, `rgba(168, 85, 247, ${a})`, selected ? "#c084fc" : "#a855f7", selected ? 2.5 : 2, [4, 2]);
    tagColour = selected ? "#9333ea" : "#a855f7";
  } else if (selected) {
    outlined(ctx, box, "rgba(6, 182, 212, 0.35)", CYAN, 2.5);
    tagColour = "#0891b2";
  } else if (hovered) {
    outlined(ctx, box, primary.rgba(0.35), primary.hex, 2);
    tagColour = primary.hex;
  } else {
    outlined(ctx, box, primary.rgba(events ? 0.22 : 0.12), events ? primary.hex : primary.rgba(0.6), 1.5);
    tagColour = events ? primary.hex : primary.rgba(0.6);
  }
  if (p.width > 1 || p.height > 1) {
    ctx.setLineDash([2, 2]);
    ctx.lineWidth = 1;
    ctx.strokeStyle = "rgba(255, 255, 255, 0.35)";
    ctx.beginPath();
    for (let i = 1; i < p.width; i++) {
      ctx.moveTo(box.x + i * tilePx, box.y + 1);
      ctx.lineTo(box.x + i * tilePx, box.y + box.h - 1);
    }
    for (let i = 1; i < p.height; i++) {
      ctx.moveTo(box.x + 1, box.y + i * tilePx);
      ctx.lineTo(box.x + box.w - 1, box.y + i * tilePx);
    }
    ctx.stroke();
    ctx.setLineDash([]);
  }
  tag(ctx, box, eventLabel(p), tagColour);
}

function drawRoutes(ctx: CanvasRenderingContext2D, scene: EventScene, view: PixelRect, tilePx: number): void {
  const moved = new Map(scene.drag?.moved ? scene.drag.items.map((i) => [i.id, i]) : []);
  ctx.save();
  ctx.translate(-view.x, -view.y);
  for (const p of scene.placed) {
    const list = scene.previews.get(p.id);
    if (!list) continue;
    const item = moved.get(p.id);
    const dx = item ? item.currentX - item.origX : 0;
    const dy = item ? item.currentY - item.origY : 0;
    const highlighted = scene.selection.has(p.id) || (scene.mode === "events" && scene.hoveredId === p.id);
    for (const { preview, x0, y0, x1, y1 } of list) {
      if ((x1 + dx + 1) * tilePx < view.x || (x0 + dx) * tilePx > view.x + view.w) continue;
      if ((y1 + dy + 1) * tilePx < view.y || (y0 + dy) * tilePx > view.y + view.h) continue;
      const shown = item ? { ...preview, waypoints: preview.waypoints.map((w) => ({ ...w, x: w.x + dx, y: w.y + dy })) } : preview;
      drawRoutePreview(ctx, shown, tilePx, scene.zoom, highlighted);
    }
  }
  ctx.restore();
}

function drawDragFeedback(ctx: CanvasRenderingContext2D, scene: EventScene, view: PixelRect, tilePx: number): void {
  const drag = scene.drag;
  if (!drag?.moved) return;
  const byId = new Map(scene.placed.map((p) => [p.id, p]));
  const target = dropTarget(drag, scene.placed);
  for (const item of drag.items) {
    const p = byId.get(item.id);
    if (!p) continue;
    const from = boxOf(item.origX, item.origY, item.width, item.height, tilePx, view);
    const to = boxOf(item.currentX, item.currentY, item.width, item.height, tilePx, view);
    ctx.setLineDash([4, 4]);
    ctx.strokeStyle = "rgba(6, 182, 212, 0.75)";
    ctx.lineWidth = 2;
    ctx.beginPath();
    ctx.moveTo(from.x + from.w / 2, from.y + from.h / 2);
    ctx.lineTo(to.x + to.w / 2, to.y + to.h / 2);
    ctx.stroke();
    ctx.setLineDash([]);
    drawSprite(ctx, scene, p, to, 0.9);
    if (target !== null) {
      if (scene.shift) {
        outlined(ctx, to, "rgba(147, 51, 234, 0.4)", "#9333ea", 2, [4, 4]);
        tag(ctx, to, `⧉ EV${item.id} + EV${target} (Stack)`, "#9333ea");
      } else {
        outlined(ctx, to, scene.primary.rgba(0.35), scene.primary.hex, 2);
        tag(ctx, to, `⇄ EV${item.id} ↔ EV${target}`, scene.primary.hex);
      }
    } else {
      outlined(ctx, to, "rgba(6, 182, 212, 0.35)", CYAN, 2);
      tag(ctx, to, `EV${item.id} (${item.currentX}, ${item.currentY})`, "#0891b2");
    }
  }
}

export function drawEventLayer(ctx: CanvasRenderingContext2D, view: PixelRect, tilePx: number, scene: EventScene): void {
  if (scene.routes) drawRoutes(ctx, scene, view, tilePx);
  const moved = new Set(scene.drag?.moved ? scene.drag.items.map((i) => i.id) : []);
  for (const p of scene.placed) {
    const box = boxOf(p.x, p.y, p.width, p.height, tilePx, view);
    if (!visible(box, view)) continue;
    if (moved.has(p.id)) {
      drawSprite(ctx, scene, p, box, 0.3);
      outlined(ctx, box, "rgba(6, 182, 212, 0.08)", "rgba(6, 182, 212, 0.4)", 1, [3, 3]);
      continue;
    }
    drawSprite(ctx, scene, p, box, 1);
    marker(ctx, scene, p, box, tilePx);
  }
  if (scene.mode !== "events") return;
  ctx.font = "bold 9px sans-serif";
  for (const cell of stackedCells(scene.placed)) {
    const box = boxOf(cell.x, cell.y, 1, 1, tilePx, view);
    if (!visible(box, view)) continue;
    const text = `⧉ ×${cell.count}`;
    const w = textWidth(ctx, text) + 6;
    ctx.fillStyle = "#7c3aed";
    ctx.fillRect(box.x + box.w - w, box.y, w, 13);
    ctx.fillStyle = "#ffffff";
    ctx.textBaseline = "middle";
    ctx.fillText(text, box.x + box.w - w + 3, box.y + 6.5);
  }
  drawDragFeedback(ctx, scene, view, tilePx);
  const hover = scene.hover;
  if (!scene.drag && !scene.marquee && hover && !scene.placed.some((p) => hover.x >= p.x && hover.x < p.x + p.width && hover.y >= p.y && hover.y < p.y + p.height)) {
    const box = boxOf(hover.x, hover.y, 1, 1, tilePx, view);
    ctx.setLineDash([4, 4]);
    ctx.strokeStyle = "rgba(6, 182, 212, 0.7)";
    ctx.lineWidth = 1.5;
    ctx.strokeRect(box.x + 1, box.y + 1, box.w - 2, box.h - 2);
    ctx.setLineDash([]);
  }
  const m = scene.marquee;
  if (m) {
    const box = boxOf(Math.min(m.start.x, m.current.x), Math.min(m.start.y, m.current.y), Math.abs(m.current.x - m.start.x) + 1, Math.abs(m.current.y - m.start.y) + 1, tilePx, view);
    ctx.fillStyle = "rgba(6, 182, 212, 0.15)";
    ctx.fillRect(box.x, box.y, box.w, box.h);
    ctx.setLineDash([4, 4]);
    ctx.strokeStyle = CYAN;
    ctx.lineWidth = 1;
    ctx.strokeRect(box.x + 0.5, box.y + 0.5, box.w - 1, box.h - 1);
    ctx.setLineDash([]);
  }
}
