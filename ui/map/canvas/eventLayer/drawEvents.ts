// Draws the events in the view: route previews, sprites, markers, labels, stacked badges, the
// feedback of a drag and the marquee. The context's origin is the view's top left corner.
// Everything but what follows the mouse is kept in a picture of the view, drawn again only when
// the events, the selection, the view, a drag or the clock change; the hovered event's look is
// laid over it, so that moving the mouse across a thousand events costs a copy.

import type { PrimaryColorValue } from "../../../foundation/page";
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
  /** The tag of an event dragged onto another to stack them, in the page's language. */
  stackTag: (id: string, targetId: string) => string;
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
  const frame = getSpriteFrame(
    sheet.naturalWidth || sheet.width,
    sheet.naturalHeight || sheet.height,
    name,
    graphic,
    page,
    scene.engineType,
    scene.clock,
  );
  if (frame.frameW <= 0 || frame.frameH <= 0) return;
  const w = frame.frameW * scene.zoom;
  const h = frame.frameH * scene.zoom;
  ctx.globalAlpha = alpha;
  ctx.drawImage(
    sheet,
    frame.sx,
    frame.sy,
    frame.frameW,
    frame.frameH,
    box.x + (box.w - w) / 2,
    box.y + box.h - h,
    w,
    h,
  );
  ctx.globalAlpha = 1;
}

function outlined(
  ctx: CanvasRenderingContext2D,
  box: Box,
  fill: string,
  stroke: string,
  lineWidth: number,
  dash: number[] = [],
): void {
  ctx.fillStyle = fill;
  ctx.fillRect(box.x + 1, box.y + 1, box.w - 2, box.h - 2);
  ctx.setLineDash(dash);
  ctx.strokeStyle = stroke;
  ctx.lineWidth = lineWidth;
  ctx.strokeRect(box.x + 1, box.y + 1, box.w - 2, box.h - 2);
  ctx.setLineDash([]);
}

const TAG_FONT = "bold 9px sans-serif";

/** Tags are drawn with TAG_FONT, left aligned, centred vertically (set once per drawing). */
function tag(ctx: CanvasRenderingContext2D, box: Box, text: string, colour: string): void {
  const w = Math.max(box.w, textWidth(ctx, text) + 8);
  const y = box.y >= TAG_HEIGHT ? box.y - TAG_HEIGHT : box.y + box.h;
  ctx.fillStyle = colour;
  ctx.fillRect(box.x, y, w, TAG_HEIGHT);
  ctx.fillStyle = "#ffffff";
  ctx.fillText(text, box.x + 4, y + TAG_HEIGHT / 2);
}

/**
 * Markers, inner lines and tags of many events, gathered and drawn in a few paths: a canvas
 * without a GPU pays microseconds for every fill and stroke.
 */
class MarkerBatch {
  private outlines = new Map<
    string,
    { fill: string; stroke: string; lineWidth: number; dash: number[]; boxes: Box[] }
  >();
  private lines: number[] = [];
  private tags = new Map<string, Box[]>();
  private texts: { text: string; x: number; y: number }[] = [];

  outline(box: Box, fill: string, stroke: string, lineWidth: number, dash: number[] = []): void {
    const key = `${fill}|${stroke}|${lineWidth}|${dash.join()}`;
    let group = this.outlines.get(key);
    if (!group) this.outlines.set(key, (group = { fill, stroke, lineWidth, dash, boxes: [] }));
    group.boxes.push(box);
  }

  /** Dashed lines on the inner tile boundaries of a footprint. */
  innerLines(box: Box, width: number, height: number, tilePx: number): void {
    for (let i = 1; i < width; i++)
      this.lines.push(box.x + i * tilePx, box.y + 1, box.x + i * tilePx, box.y + box.h - 1);
    for (let i = 1; i < height; i++)
      this.lines.push(box.x + 1, box.y + i * tilePx, box.x + box.w - 1, box.y + i * tilePx);
  }

  tag(ctx: CanvasRenderingContext2D, box: Box, text: string, colour: string): void {
    const w = Math.max(box.w, textWidth(ctx, text) + 8);
    const y = box.y >= TAG_HEIGHT ? box.y - TAG_HEIGHT : box.y + box.h;
    const list = this.tags.get(colour) ?? [];
    list.push({ x: box.x, y, w, h: TAG_HEIGHT });
    this.tags.set(colour, list);
    this.texts.push({ text, x: box.x + 4, y: y + TAG_HEIGHT / 2 });
  }

  /** Draws what was gathered: fills, outlines, inner lines, then the tags and their texts. */
  flush(ctx: CanvasRenderingContext2D): void {
    for (const group of this.outlines.values()) {
      ctx.beginPath();
      for (const b of group.boxes) ctx.rect(b.x + 1, b.y + 1, b.w - 2, b.h - 2);
      ctx.fillStyle = group.fill;
      ctx.fill();
      ctx.setLineDash(group.dash);
      ctx.strokeStyle = group.stroke;
      ctx.lineWidth = group.lineWidth;
      ctx.stroke();
    }
    if (this.lines.length > 0) {
      ctx.setLineDash([2, 2]);
      ctx.lineWidth = 1;
      ctx.strokeStyle = "rgba(255, 255, 255, 0.35)";
      ctx.beginPath();
      for (let i = 0; i < this.lines.length; i += 4) {
        ctx.moveTo(this.lines[i], this.lines[i + 1]);
        ctx.lineTo(this.lines[i + 2], this.lines[i + 3]);
      }
      ctx.stroke();
    }
    ctx.setLineDash([]);
    for (const [colour, boxes] of this.tags) {
      ctx.beginPath();
      for (const b of boxes) ctx.rect(b.x, b.y, b.w, b.h);
      ctx.fillStyle = colour;
      ctx.fill();
    }
    ctx.fillStyle = "#ffffff";
    for (const t of this.texts) ctx.fillText(t.text, t.x, t.y);
  }
}

function marker(
  ctx: CanvasRenderingContext2D,
  batch: MarkerBatch,
  scene: EventScene,
  p: PlacedEvent,
  box: Box,
  tilePx: number,
): void {
  const selected = scene.selection.has(p.id);
  const events = scene.mode === "events";
  const { primary } = scene;
  let tagColour: string;
  if (p.template) {
    const a = selected ? 0.4 : events ? 0.22 : 0.12;
    batch.outline(box, `rgba(168, 85, 247, ${a})`, selected ? "#c084fc" : "#a855f7", selected ? 2.5 : 2, [4, 2]);
    tagColour = selected ? "#9333ea" : "#a855f7";
  } else if (selected) {
    batch.outline(box, "rgba(6, 182, 212, 0.35)", CYAN, 2.5);
    tagColour = "#0891b2";
  } else {
    batch.outline(box, primary.rgba(events ? 0.22 : 0.12), events ? primary.hex : primary.rgba(0.6), 1.5);
    tagColour = events ? primary.hex : primary.rgba(0.6);
  }
  if (p.width > 1 || p.height > 1) batch.innerLines(box, p.width, p.height, tilePx);
  batch.tag(ctx, box, eventLabel(p), tagColour);
}

/** Route previews of the given events (all when null); highlighted when selected, or `highlight` says so. */
function drawRoutes(
  ctx: CanvasRenderingContext2D,
  scene: EventScene,
  view: PixelRect,
  tilePx: number,
  only: PlacedEvent | null,
  highlight: boolean,
): void {
  const moved = new Map(scene.drag?.moved ? scene.drag.items.map((i) => [i.id, i]) : []);
  ctx.save();
  ctx.translate(-view.x, -view.y);
  for (const p of only ? [only] : scene.placed) {
    const list = scene.previews.get(p.id);
    if (!list) continue;
    const item = moved.get(p.id);
    const dx = item ? item.currentX - item.origX : 0;
    const dy = item ? item.currentY - item.origY : 0;
    const highlighted = highlight || scene.selection.has(p.id);
    for (const { preview, x0, y0, x1, y1 } of list) {
      if ((x1 + dx + 1) * tilePx < view.x || (x0 + dx) * tilePx > view.x + view.w) continue;
      if ((y1 + dy + 1) * tilePx < view.y || (y0 + dy) * tilePx > view.y + view.h) continue;
      const shown = item
        ? { ...preview, waypoints: preview.waypoints.map((w) => ({ ...w, x: w.x + dx, y: w.y + dy })) }
        : preview;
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
        tag(ctx, to, scene.stackTag(item.id, target), "#9333ea");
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

/** What does not follow the mouse: every event as unhovered, badges and a drag's feedback. */
function drawSteadyLayer(ctx: CanvasRenderingContext2D, view: PixelRect, tilePx: number, scene: EventScene): void {
  if (scene.routes) drawRoutes(ctx, scene, view, tilePx, null, false);
  ctx.font = TAG_FONT;
  ctx.textBaseline = "middle";
  ctx.textAlign = "left";
  const moved = new Set(scene.drag?.moved ? scene.drag.items.map((i) => i.id) : []);
  const batch = new MarkerBatch();
  for (const p of scene.placed) {
    const box = boxOf(p.x, p.y, p.width, p.height, tilePx, view);
    if (!visible(box, view)) continue;
    if (moved.has(p.id)) {
      drawSprite(ctx, scene, p, box, 0.3);
      batch.outline(box, "rgba(6, 182, 212, 0.08)", "rgba(6, 182, 212, 0.4)", 1, [3, 3]);
      continue;
    }
    drawSprite(ctx, scene, p, box, 1);
    marker(ctx, batch, scene, p, box, tilePx);
  }
  batch.flush(ctx);
  if (scene.mode !== "events") return;
  for (const cell of stackedCells(scene.placed)) {
    const box = boxOf(cell.x, cell.y, 1, 1, tilePx, view);
    if (!visible(box, view)) continue;
    const text = `⧉ ×${cell.count}`;
    const w = textWidth(ctx, text) + 6;
    ctx.fillStyle = "#7c3aed";
    ctx.fillRect(box.x + box.w - w, box.y, w, 13);
    ctx.fillStyle = "#ffffff";
    ctx.fillText(text, box.x + box.w - w + 3, box.y + 6.5);
  }
  drawDragFeedback(ctx, scene, view, tilePx);
}

// Fills that turn an unhovered marker into a hovered one when laid over it (same colour:
// 1 - (1 - 0.22)(1 - a) is the hovered opacity).
const HOVER_OVER_EVENTS = 1 - 0.65 / 0.78;
const HOVER_OVER_INSTANCE = 1 - 0.7 / 0.78;

/** What follows the mouse: the hovered event's look, its routes highlighted, the hover cell, the marquee. */
function drawHoverLayer(ctx: CanvasRenderingContext2D, view: PixelRect, tilePx: number, scene: EventScene): void {
  const hovered =
    scene.mode === "events" && scene.hoveredId !== null
      ? scene.placed.find((p) => p.id === scene.hoveredId)
      : undefined;
  const dragged = !!scene.drag?.moved && scene.drag.items.some((i) => i.id === hovered?.id);
  if (hovered && !dragged && !scene.selection.has(hovered.id)) {
    const box = boxOf(hovered.x, hovered.y, hovered.width, hovered.height, tilePx, view);
    if (hovered.template) {
      ctx.fillStyle = `rgba(168, 85, 247, ${HOVER_OVER_INSTANCE})`;
      ctx.fillRect(box.x + 1, box.y + 1, box.w - 2, box.h - 2);
    } else {
      outlined(ctx, box, scene.primary.rgba(HOVER_OVER_EVENTS), scene.primary.hex, 2);
    }
  }
  if (hovered && scene.routes && !scene.selection.has(hovered.id)) drawRoutes(ctx, scene, view, tilePx, hovered, true);
  if (scene.mode !== "events") return;
  const hover = scene.hover;
  if (
    !scene.drag &&
    !scene.marquee &&
    hover &&
    !scene.placed.some((p) => hover.x >= p.x && hover.x < p.x + p.width && hover.y >= p.y && hover.y < p.y + p.height)
  ) {
    const box = boxOf(hover.x, hover.y, 1, 1, tilePx, view);
    ctx.setLineDash([4, 4]);
    ctx.strokeStyle = "rgba(6, 182, 212, 0.7)";
    ctx.lineWidth = 1.5;
    ctx.strokeRect(box.x + 1, box.y + 1, box.w - 2, box.h - 2);
    ctx.setLineDash([]);
  }
  const m = scene.marquee;
  if (m) {
    const box = boxOf(
      Math.min(m.start.x, m.current.x),
      Math.min(m.start.y, m.current.y),
      Math.abs(m.current.x - m.start.x) + 1,
      Math.abs(m.current.y - m.start.y) + 1,
      tilePx,
      view,
    );
    ctx.fillStyle = "rgba(6, 182, 212, 0.15)";
    ctx.fillRect(box.x, box.y, box.w, box.h);
    ctx.setLineDash([4, 4]);
    ctx.strokeStyle = CYAN;
    ctx.lineWidth = 1;
    ctx.strokeRect(box.x + 0.5, box.y + 0.5, box.w - 1, box.h - 1);
    ctx.setLineDash([]);
  }
}

function fitCanvas(canvas: HTMLCanvasElement, w: number, h: number): CanvasRenderingContext2D | null {
  if (canvas.width !== w) canvas.width = w;
  if (canvas.height !== h) canvas.height = h;
  const ctx = canvas.getContext("2d");
  ctx?.clearRect(0, 0, w, h);
  return ctx;
}

/** Keeps the steady part of the event layer as a picture of the view. */
export class EventLayerPainter {
  private canvas: HTMLCanvasElement | null = null;
  private key: readonly unknown[] = [];

  draw(ctx: CanvasRenderingContext2D, view: PixelRect, tilePx: number, scene: EventScene): void {
    const key = [
      scene.placed,
      scene.previews,
      [...scene.selection].join(),
      scene.mode,
      scene.drag,
      scene.shift && !!scene.drag,
      scene.routes,
      scene.primary,
      scene.sheets,
      scene.engineType,
      scene.clock,
      scene.zoom,
      view.x,
      view.y,
      view.w,
      view.h,
    ];
    const canvas = (this.canvas ??= document.createElement("canvas"));
    if (key.length !== this.key.length || key.some((part, i) => part !== this.key[i])) {
      const steady = fitCanvas(canvas, view.w, view.h);
      if (!steady) return drawEventLayer(ctx, view, tilePx, scene);
      drawSteadyLayer(steady, view, tilePx, scene);
      this.key = key;
    }
    if (view.w > 0 && view.h > 0) ctx.drawImage(canvas, 0, 0);
    ctx.font = TAG_FONT;
    drawHoverLayer(ctx, view, tilePx, scene);
  }
}

/** The whole event layer, drawn at once. */
function drawEventLayer(ctx: CanvasRenderingContext2D, view: PixelRect, tilePx: number, scene: EventScene): void {
  drawSteadyLayer(ctx, view, tilePx, scene);
  drawHoverLayer(ctx, view, tilePx, scene);
}
