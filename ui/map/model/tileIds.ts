// What a tile id means in each id space, and which space a map's tileset uses.

/** "xp": ids 48-383 are autotiles, 384 on are tileset tiles; "vx": the A1-E sheets of the later engines. */
export type TileIdSpace = "xp" | "vx";

/** The parts of a tileset record that decide sheets and id spaces; other keys are carried along. */
export interface TilesetRecord {
  tileset_name?: unknown;
  tileset_names?: unknown;
  autotile_names?: unknown;
  [key: string]: unknown;
}

/**
 * The one id-space test for drawing, sheets, the palette and shape recomputation: XP ids for the
 * XP engine, and for a tileset that looks like an XP one (a sheet name but no list of sheets),
 * whatever engine type the project was detected as.
 */
export function tileIdSpace(engineType: string | undefined, tileset?: TilesetRecord | null): TileIdSpace {
  if (engineType === "xp") return "xp";
  if (tileset && typeof tileset.tileset_name === "string" && !Array.isArray(tileset.tileset_names)) return "xp";
  return "vx";
}

// XP space.
export const XP_AUTOTILE_FIRST = 48;
export const XP_AUTOTILE_LAST = 383;
export const XP_TILESET_FIRST = 384;

// VX / VX Ace space.
export const TILE_E_LAST = 1023;
export const TILE_A5_FIRST = 1536;
export const TILE_A5_LAST = 1663;
export const TILE_A1_FIRST = 2048;
export const TILE_A2_FIRST = 2816;
export const TILE_A3_FIRST = 4352;
const TILE_A4_FIRST = 5888;
export const TILE_AUTOTILE_LAST = 8191;
export const SHAPES_PER_AUTOTILE = 48;

export type AutotileCategory = "A1" | "A2" | "A3" | "A4";
export type AutotileFormat = "fullBlob" | "simpleEdge";
export type A1Block = "ocean" | "deepSea" | "decoration" | "freshwater" | "waterfall";

export const AUTOTILE_CATEGORY_BASE: Readonly<Record<AutotileCategory, number>> = {
  A1: TILE_A1_FIRST,
  A2: TILE_A2_FIRST,
  A3: TILE_A3_FIRST,
  A4: TILE_A4_FIRST,
};

export const AUTOTILE_CATEGORY_KINDS: Readonly<Record<AutotileCategory, number>> = { A1: 16, A2: 32, A3: 32, A4: 48 };

export interface FrameRect {
  x: number;
  y: number;
  w: number;
  h: number;
}

export interface A1Autotile {
  autotileId: number;
  block: A1Block;
  format: AutotileFormat;
  frameRects: readonly [FrameRect, FrameRect, FrameRect];
}

function a1(autotileId: number, block: A1Block, origins: [number, number][]): A1Autotile {
  const waterfall = block === "waterfall";
  const [w, h] = waterfall ? [64, 32] : [64, 96];
  const rects = origins.map(([x, y]) => ({ x, y, w, h })) as [FrameRect, FrameRect, FrameRect];
  return { autotileId, block, format: waterfall ? "simpleEdge" : "fullBlob", frameRects: rects };
}

export const A1_AUTOTILES: readonly A1Autotile[] = [
  a1(0, "ocean", [
    [0, 0],
    [64, 0],
    [128, 0],
  ]),
  a1(1, "deepSea", [
    [0, 96],
    [64, 96],
    [128, 96],
  ]),
  a1(2, "decoration", [
    [192, 0],
    [192, 0],
    [192, 0],
  ]),
  a1(3, "decoration", [
    [192, 96],
    [192, 96],
    [192, 96],
  ]),
  a1(4, "freshwater", [
    [256, 0],
    [320, 0],
    [384, 0],
  ]),
  a1(5, "waterfall", [
    [448, 0],
    [448, 32],
    [448, 64],
  ]),
  a1(6, "freshwater", [
    [256, 96],
    [320, 96],
    [384, 96],
  ]),
  a1(7, "waterfall", [
    [448, 96],
    [448, 128],
    [448, 160],
  ]),
  a1(8, "freshwater", [
    [0, 192],
    [64, 192],
    [128, 192],
  ]),
  a1(9, "waterfall", [
    [192, 192],
    [192, 224],
    [192, 256],
  ]),
  a1(10, "freshwater", [
    [0, 288],
    [64, 288],
    [128, 288],
  ]),
  a1(11, "waterfall", [
    [192, 288],
    [192, 320],
    [192, 352],
  ]),
  a1(12, "freshwater", [
    [256, 192],
    [320, 192],
    [384, 192],
  ]),
  a1(13, "waterfall", [
    [448, 192],
    [448, 224],
    [448, 256],
  ]),
  a1(14, "freshwater", [
    [256, 288],
    [320, 288],
    [384, 288],
  ]),
  a1(15, "waterfall", [
    [448, 288],
    [448, 320],
    [448, 352],
  ]),
];

/** Frames of the animated A1 blobs: forth and back over three pictures. */
export const A1_FRAME_CYCLE = [0, 1, 2, 1] as const;

export interface AutotileInfo {
  tileId: number;
  category: AutotileCategory;
  autotileId: number;
  patternId: number;
  format: AutotileFormat;
  sheetName: string;
  isAnimated: boolean;
  baseX: number;
  baseY: number;
}

function isVxAutotileId(tileId: number): boolean {
  return tileId >= TILE_A1_FIRST && tileId <= TILE_AUTOTILE_LAST;
}

function autotileCategory(tileId: number): AutotileCategory | null {
  if (!isVxAutotileId(tileId)) return null;
  if (tileId >= TILE_A4_FIRST) return "A4";
  if (tileId >= TILE_A3_FIRST) return "A3";
  if (tileId >= TILE_A2_FIRST) return "A2";
  return "A1";
}

/** Where a kind's block starts on its sheet, with its format (A1: its first frame). */
function autotileBlock(category: AutotileCategory, kind: number): { x: number; y: number; format: AutotileFormat } {
  switch (category) {
    case "A1": {
      const entry = A1_AUTOTILES[kind];
      return { x: entry.frameRects[0].x, y: entry.frameRects[0].y, format: entry.format };
    }
    case "A2":
      return { x: (kind % 8) * 64, y: Math.floor(kind / 8) * 96, format: "fullBlob" };
    case "A3":
      return { x: (kind % 8) * 64, y: Math.floor(kind / 8) * 64, format: "simpleEdge" };
    case "A4": {
      const row = Math.floor(kind / 8);
      const odd = row % 2 === 1;
      return {
        x: (kind % 8) * 64,
        y: (Math.floor(row / 2) * 5 + (odd ? 3 : 0)) * 32,
        format: odd ? "simpleEdge" : "fullBlob",
      };
    }
  }
}

/** The autotile an id of the VX / VX Ace space stands for; null outside 2048-8191. */
export function getAutotileInfo(tileId: number): AutotileInfo | null {
  const category = autotileCategory(tileId);
  if (!category) return null;
  const offset = tileId - AUTOTILE_CATEGORY_BASE[category];
  const autotileId = Math.floor(offset / SHAPES_PER_AUTOTILE);
  const block = autotileBlock(category, autotileId);
  return {
    tileId,
    category,
    autotileId,
    patternId: offset % SHAPES_PER_AUTOTILE,
    format: block.format,
    sheetName: `Tile${category}.png`,
    isAnimated: category === "A1" && A1_AUTOTILES[autotileId].block !== "decoration",
    baseX: block.x,
    baseY: block.y,
  };
}
