// The canvas's view rules: map size, zoom steps, cells under the mouse, the layers on offer and
// the clock that drives water frames and stepping sprites.

import { mapSizeOf } from "../../mapEvents/eventTypes";
import type { MapTableData } from "../../model/table";

export const TILE_SIZE = 32;
const ZOOM_STEPS = [0.25, 0.5, 0.75, 1, 1.25, 1.5, 2] as const;
/** The tile layers the tools edit; a fourth layer (shadows and regions) is carried unchanged. */
const EDITABLE_LAYERS = 3;

export type CanvasMode = "tiles" | "events";
export type TileTool = "pencil" | "rectangle" | "fill" | "eraser";

export interface Cell {
  x: number;
  y: number;
}

/** Cells from (x0, y0) to (x1, y1), both corners included. */
export interface CellRect {
  x0: number;
  y0: number;
  x1: number;
  y1: number;
}

export function zoomIn(zoom: number): number {
  return ZOOM_STEPS.find((step) => step > zoom + 0.01) ?? ZOOM_STEPS[ZOOM_STEPS.length - 1];
}

export function zoomOut(zoom: number): number {
  for (let i = ZOOM_STEPS.length - 1; i >= 0; i--) if (ZOOM_STEPS[i] < zoom - 0.01) return ZOOM_STEPS[i];
  return ZOOM_STEPS[0];
}

function positiveSize(value: unknown): number | null {
  return typeof value === "number" && Number.isInteger(value) && value > 0 ? value : null;
}

/** The table's size, else the map's own, else 20 x 15. */
export function canvasMapSize(
  tableData: Pick<MapTableData, "width" | "height"> | null | undefined,
  mapData: { width?: unknown; height?: unknown } | null | undefined,
): { width: number; height: number } {
  const own = mapSizeOf(mapData);
  return { width: positiveSize(tableData?.width) ?? own.width, height: positiveSize(tableData?.height) ?? own.height };
}

/** The cell under a point given in map pixels, clamped into the map. */
export function cellAt(px: number, py: number, zoom: number, width: number, height: number): Cell {
  const size = TILE_SIZE * zoom;
  const clamp = (v: number, n: number) => Math.min(n - 1, Math.max(0, Number.isFinite(v) ? Math.floor(v / size) : 0));
  return { x: clamp(px, width), y: clamp(py, height) };
}

/**
 * The tile layers that can be drawn and painted: those the table holds (a Table of `z` 1 or 2 has
 * fewer than three), each holding a full grid of cells.
 */
export function editableLayerCount(tableData: MapTableData | null | undefined): number {
  if (!tableData || tableData.error !== undefined) return 0;
  const cells = tableData.width * tableData.height;
  let count = 0;
  while (count < EDITABLE_LAYERS && (tableData.layers[count]?.length ?? -1) >= cells) count++;
  return count;
}

export function clampRect(rect: CellRect, width: number, height: number): CellRect | null {
  const x0 = Math.max(0, Math.min(rect.x0, rect.x1));
  const y0 = Math.max(0, Math.min(rect.y0, rect.y1));
  const x1 = Math.min(width - 1, Math.max(rect.x0, rect.x1));
  const y1 = Math.min(height - 1, Math.max(rect.y0, rect.y1));
  return x0 <= x1 && y0 <= y1 ? { x0, y0, x1, y1 } : null;
}

export function unionRect(a: CellRect | null, b: CellRect | null): CellRect | null {
  if (!a) return b;
  if (!b) return a;
  return { x0: Math.min(a.x0, b.x0), y0: Math.min(a.y0, b.y0), x1: Math.max(a.x1, b.x1), y1: Math.max(a.y1, b.y1) };
}

/** The water frame (0-11) of the clock. */
export function waterFrame(clock: number): number {
  return Math.floor(clock / 500) % 12;
}

/** The clock's step: 50 ms while sprites step, else 500 ms. */
export function clockStep(eventsShown: boolean, events: Record<string, unknown> | null | undefined): 50 | 500 {
  if (!eventsShown || !events) return 500;
  for (const event of Object.values(events)) {
    const pages = (event as { pages?: unknown } | null)?.pages;
    const page = Array.isArray(pages) ? (pages[0] as Record<string, unknown> | null) : null;
    const name = (page?.graphic as Record<string, unknown> | null | undefined)?.character_name;
    if (page?.step_anime === true && typeof name === "string" && name !== "") return 50;
  }
  return 500;
}

/** "0x" and the id in four upper-case hexadecimal digits. */
export function tileIdHex(id: number): string {
  return `0x${id.toString(16).toUpperCase().padStart(4, "0")}`;
}
