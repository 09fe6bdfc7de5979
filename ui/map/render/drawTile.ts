// Copies a tile's source squares from its sheet into a cell.

import { drawsOverOcean, getTileDrawInfo, type TileDrawInfo } from "../model/drawInfo";
import { TILE_A1_FIRST, type TileIdSpace, type TilesetRecord } from "../model/tileIds";
import type { TilesetSheets } from "./sheets";

/** Draws one tile's pieces at (dx, dy) in a cell of `size` pixels; false when its sheet is not loaded. */
function drawTileInfo(
  ctx: CanvasRenderingContext2D,
  sheets: TilesetSheets,
  info: TileDrawInfo,
  dx: number,
  dy: number,
  size: number,
): boolean {
  const img = sheets[info.slot];
  if (!img) return false;
  if (info.type === "standard") {
    ctx.drawImage(img, info.srcX, info.srcY, info.srcW, info.srcH, dx, dy, size, size);
    return true;
  }
  const half = size / 2;
  info.quadrants.forEach(([qx, qy], i) => {
    ctx.drawImage(img, info.baseX + qx, info.baseY + qy, 16, 16, dx + (i % 2) * half, dy + (i >> 1) * half, half, half);
  });
  return true;
}

/**
 * Draws a map cell's tile. On the ground layer, deep sea and the A1 decorations lie over the
 * ocean's interior, which is drawn first.
 */
export function drawMapTile(
  ctx: CanvasRenderingContext2D,
  sheets: TilesetSheets,
  tileId: number,
  layerIndex: number,
  frame: number,
  space: TileIdSpace,
  tileset: TilesetRecord | null | undefined,
  dx: number,
  dy: number,
  size: number,
): boolean {
  const info = getTileDrawInfo(tileId, frame, space, tileset);
  if (!info) return false;
  if (layerIndex === 0 && drawsOverOcean(tileId, space)) {
    const ocean = getTileDrawInfo(TILE_A1_FIRST, frame, space, tileset);
    if (ocean) drawTileInfo(ctx, sheets, ocean, dx, dy, size);
  }
  return drawTileInfo(ctx, sheets, info, dx, dy, size);
}
