import { describe, expect, it } from "vitest";
import { recomputeAutotile, recomputeAutotileRect, floodFillTiles, isSameAutotileKind } from "./autotiles";
import { getTileDrawInfo, resolveTilesetSheetName, tilesetSheetFallback } from "./drawInfo";
import { BLOB_QUADRANTS, EDGE_QUADRANTS, WATERFALL_QUADRANTS, XP_BLOB_QUADRANTS } from "./shapes";
import { getAutotileInfo, tileIdSpace, type TileIdSpace } from "./tileIds";

const OCEAN = 2048;
const DEEP_SEA = 2048 + 48;
const WATERFALL = 2048 + 5 * 48;
const A3 = 4352;

/** A layer from rows of ids; "." is 0. */
function grid(rows: (number | ".")[][]): { layer: Uint16Array; width: number; height: number } {
  const height = rows.length;
  const width = rows[0].length;
  const layer = new Uint16Array(width * height);
  rows.forEach((row, y) => row.forEach((id, x) => (layer[y * width + x] = id === "." ? 0 : id)));
  return { layer, width, height };
}

function recomputeAll(map: ReturnType<typeof grid>, space: TileIdSpace): Uint16Array {
  recomputeAutotileRect(map.layer, 0, 0, map.width - 1, map.height - 1, map.width, map.height, space);
  return map.layer;
}

describe("id space", () => {
  it.each([
    ["xp", null, "xp"],
    ["xp", { tileset_names: ["A1"] }, "xp"],
    ["unknown", { tileset_name: "001-Grassland01" }, "xp"],
    ["vxace", { tileset_name: "001-Grassland01" }, "xp"],
    ["vxace", { tileset_name: "x", tileset_names: [] }, "vx"],
    ["vxace", { tileset_names: ["World_A1"] }, "vx"],
    ["unknown", { tileset_name: 3 }, "vx"],
    ["vx", null, "vx"],
    ["unknown", undefined, "vx"],
  ] as const)("%s with %j is the %s space", (engine, tileset, space) => {
    expect(tileIdSpace(engine, tileset)).toBe(space);
  });

  it("shapes XP autotiles and keeps XP tileset ids from 2048 for an XP tileset on an unknown engine", () => {
    const space = tileIdSpace("unknown", { tileset_name: "001-Grassland01" });
    const map = grid([[48 + 5, ".", 2048 + 3]]);
    expect([...recomputeAll(map, space)]).toEqual([48 + 47, 0, 2048 + 3]);
  });
});

describe("draw info", () => {
  const xpTileset = { tileset_name: "Town", autotile_names: ["Water", "", "Grass"] };
  it.each([
    // tile id, frame, space, expected (partial)
    [
      OCEAN + 47,
      0,
      "vx",
      {
        type: "autotile",
        slot: "A1",
        baseX: 0,
        baseY: 0,
        quadrants: [
          [0, 0],
          [16, 0],
          [0, 16],
          [16, 16],
        ],
      },
    ],
    [OCEAN, 1, "vx", { slot: "A1", baseX: 64, baseY: 0, quadrants: BLOB_QUADRANTS[0] }],
    [OCEAN, 2, "vx", { baseX: 128, baseY: 0 }],
    [OCEAN, 3, "vx", { baseX: 64, baseY: 0 }],
    [OCEAN, -2, "vx", { baseX: 128, baseY: 0 }],
    [DEEP_SEA, 0, "vx", { baseX: 0, baseY: 96 }],
    [2048 + 2 * 48, 1, "vx", { baseX: 192, baseY: 0 }],
    [WATERFALL + 1, 4, "vx", { baseX: 448, baseY: 32, quadrants: WATERFALL_QUADRANTS[1] }],
    [WATERFALL + 3, 11, "vx", { baseX: 448, baseY: 64 }],
    [
      2816 + 9 * 48,
      0,
      "vx",
      { slot: "A2", sheetName: "TileA2.png", baseX: 64, baseY: 96, quadrants: BLOB_QUADRANTS[0] },
    ],
    [A3 + 10 * 48 + 5, 0, "vx", { slot: "A3", baseX: 128, baseY: 64, quadrants: EDGE_QUADRANTS[5] }],
    [5888 + 8 * 48 + 15, 0, "vx", { slot: "A4", baseX: 0, baseY: 96, quadrants: EDGE_QUADRANTS[15] }],
    [5888 + 16 * 48, 0, "vx", { slot: "A4", baseX: 0, baseY: 160, quadrants: BLOB_QUADRANTS[0] }],
    [5888 + 33 * 48 + 46, 0, "vx", { slot: "A4", baseX: 64, baseY: 320, quadrants: BLOB_QUADRANTS[46] }],
    [5888 + 25 * 48 + 46, 0, "vx", { slot: "A4", baseX: 64, baseY: 256, quadrants: EDGE_QUADRANTS[14] }],
    [163, 0, "vx", { type: "standard", slot: "B", sheetName: "TileB.png", srcX: 352, srcY: 128, srcW: 32, srcH: 32 }],
    [257, 0, "vx", { slot: "C", srcX: 32, srcY: 0 }],
    [1023, 0, "vx", { slot: "E", srcX: 480, srcY: 480 }],
    [1536 + 9, 0, "vx", { type: "standard", slot: "A5", srcX: 32, srcY: 32 }],
    [
      48,
      0,
      "xp",
      {
        type: "autotile",
        slot: "xp_autotile_0",
        sheetName: "Water",
        baseX: 0,
        baseY: 0,
        quadrants: XP_BLOB_QUADRANTS[0],
      },
    ],
    [383, 5, "xp", { slot: "xp_autotile_6", sheetName: "", baseX: 0, baseY: 0, quadrants: XP_BLOB_QUADRANTS[47] }],
    [384, 0, "xp", { type: "standard", slot: "xp_tileset", sheetName: "Town", srcX: 0, srcY: 0 }],
    [384 + 9, 0, "xp", { srcX: 32, srcY: 32 }],
    [2048, 0, "xp", { type: "standard", slot: "xp_tileset", srcX: 0, srcY: 208 * 32 }],
  ] as const)("id %i frame %i in the %s space", (id, frame, space, expected) => {
    expect(getTileDrawInfo(id, frame, space, xpTileset)).toMatchObject(expected);
  });

  it.each([
    [0, "vx"],
    [-1, "vx"],
    [1024, "vx"],
    [1535, "vx"],
    [1664, "vx"],
    [2047, "vx"],
    [8192, "vx"],
    [65535, "vx"],
    [0, "xp"],
    [47, "xp"],
    [1.5, "vx"],
  ] as const)("id %s draws nothing in the %s space", (id, space) => {
    expect(getTileDrawInfo(id, 0, space, null)).toBeNull();
  });

  it("derives the blob quadrants from the neighbour rule", () => {
    expect(BLOB_QUADRANTS[0]).toEqual([
      [32, 64],
      [16, 64],
      [32, 48],
      [16, 48],
    ]);
    expect(BLOB_QUADRANTS[1]).toEqual([
      [32, 0],
      [16, 64],
      [32, 48],
      [16, 48],
    ]);
    expect(BLOB_QUADRANTS[20]).toEqual([
      [32, 32],
      [16, 32],
      [32, 48],
      [16, 48],
    ]);
    expect(BLOB_QUADRANTS[34]).toEqual([
      [0, 32],
      [16, 32],
      [0, 48],
      [16, 48],
    ]);
    expect(BLOB_QUADRANTS[35]).toEqual([
      [0, 32],
      [16, 32],
      [0, 48],
      [48, 16],
    ]);
    expect(BLOB_QUADRANTS[46]).toEqual([
      [0, 32],
      [48, 32],
      [0, 80],
      [48, 80],
    ]);
    expect(EDGE_QUADRANTS[5]).toEqual([
      [0, 32],
      [48, 32],
      [0, 16],
      [48, 16],
    ]);
    expect(EDGE_QUADRANTS[15]).toEqual([
      [0, 0],
      [48, 0],
      [0, 48],
      [48, 48],
    ]);
    expect(WATERFALL_QUADRANTS.map((q) => [q[0][0], q[1][0]])).toEqual([
      [32, 16],
      [0, 16],
      [32, 48],
      [0, 48],
    ]);
    expect(XP_BLOB_QUADRANTS).toHaveLength(48);
    expect(XP_BLOB_QUADRANTS[33]).toEqual([
      [32, 32],
      [48, 32],
      [32, 112],
      [48, 112],
    ]);
  });

  it("describes VX autotiles", () => {
    expect(getAutotileInfo(2048 + 10 * 48 + 7)).toEqual({
      tileId: 2535,
      category: "A1",
      autotileId: 10,
      patternId: 7,
      format: "fullBlob",
      sheetName: "TileA1.png",
      isAnimated: true,
      baseX: 0,
      baseY: 288,
    });
    expect(getAutotileInfo(2048 + 3 * 48)?.isAnimated).toBe(false);
    expect(getAutotileInfo(4352 + 32 * 48 - 1)).toMatchObject({ category: "A3", autotileId: 31, patternId: 47 });
    expect(getAutotileInfo(8191)).toMatchObject({ category: "A4", autotileId: 47 });
    expect(getAutotileInfo(2047)).toBeNull();
    expect(getAutotileInfo(8192)).toBeNull();
  });
});

describe("sheet names", () => {
  it.each([
    [{ tileset_names: ["World_A1", " World_A2 ", "", null] }, "a1", "World_A1", ""],
    [{ tileset_names: ["World_A1", " World_A2 ", "", null] }, "A2", "World_A2", ""],
    [{ tileset_names: ["World_A1", " World_A2 ", "  ", null] }, "A3", "", ""],
    [{ tileset_names: ["World_A1", " World_A2 ", "", null] }, "A4", "TileA4", ""],
    [{ tileset_names: ["World_A1"] }, "E", "TileE", ""],
    [{}, "b", "TileB", "TileB"],
    [null, "A5", "TileA5", "TileA5"],
  ])("%j slot %s is %j with fallback %j", (tileset, slot, name, fallback) => {
    expect(resolveTilesetSheetName(tileset, slot)).toBe(name);
    expect(tilesetSheetFallback(tileset, slot)).toBe(fallback);
  });
});

describe("autotile shapes", () => {
  it.each([
    ["a single ocean tile", [[OCEAN]], "vx", [[OCEAN + 47]]],
    [
      "a 3 x 3 ocean",
      [
        [OCEAN, OCEAN, OCEAN],
        [OCEAN, OCEAN, OCEAN],
        [OCEAN, OCEAN, OCEAN],
      ],
      "vx",
      [
        [OCEAN + 34, OCEAN + 20, OCEAN + 36],
        [OCEAN + 16, OCEAN, OCEAN + 24],
        [OCEAN + 40, OCEAN + 28, OCEAN + 38],
      ],
    ],
    [
      "deep sea inside an ocean",
      [
        [OCEAN, OCEAN, OCEAN],
        [OCEAN, DEEP_SEA, OCEAN],
        [OCEAN, OCEAN, OCEAN],
      ],
      "vx",
      [
        [OCEAN + 35, OCEAN + 33, OCEAN + 37],
        [OCEAN + 32, DEEP_SEA, OCEAN + 32],
        [OCEAN + 41, OCEAN + 33, OCEAN + 39],
      ],
    ],
    [
      "a waterfall row",
      [[WATERFALL + 3, WATERFALL + 3, WATERFALL + 3]],
      "vx",
      [[WATERFALL + 1, WATERFALL, WATERFALL + 2]],
    ],
    ["an A3 column", [[A3], [A3], [A3]], "vx", [[A3 + 1 + 4 + 2], [A3 + 5], [A3 + 1 + 4 + 8]]],
    ["two A2 kinds side by side", [[2816, 2816 + 48]], "vx", [[2816 + 47, 2816 + 48 + 47]]],
    [
      "ids outside the autotile ranges",
      [[1024, 1535, 1664, 2047, 8192, 1536]],
      "vx",
      [[1024, 1535, 1664, 2047, 8192, 1536]],
    ],
    ["a single XP autotile", [[48 * 3 + 5]], "xp", [[48 * 3 + 47]]],
    [
      "a 3 x 3 XP autotile",
      [
        [48, 48, 48],
        [48, 48, 48],
        [48, 48, 48],
      ],
      "xp",
      [
        [48 + 34, 48 + 20, 48 + 36],
        [48 + 16, 48, 48 + 24],
        [48 + 40, 48 + 28, 48 + 38],
      ],
    ],
    ["XP autotiles of two kinds", [[48, 96]], "xp", [[48 + 47, 96 + 47]]],
    ["XP tileset tiles", [[384, 2048, 47]], "xp", [[384, 2048, 47]]],
  ] as const)("%s", (_, rows, space, expected) => {
    const map = grid(rows.map((r) => [...r]));
    expect([...recomputeAll(map, space)]).toEqual(expected.flat());
  });

  it("counts ocean as deep sea's own kind but not the other way round", () => {
    expect(isSameAutotileKind(DEEP_SEA, OCEAN + 20)).toBe(true);
    expect(isSameAutotileKind(OCEAN, DEEP_SEA + 20)).toBe(false);
    expect(isSameAutotileKind(OCEAN + 3, OCEAN + 40)).toBe(true);
    expect(isSameAutotileKind(OCEAN, 0)).toBe(false);
    expect(isSameAutotileKind(2816, 4352)).toBe(false);
    expect(isSameAutotileKind(1536, 1536)).toBe(false);
  });

  it("writes a cell only when its id changes", () => {
    const map = grid([[OCEAN + 47]]);
    expect(recomputeAutotile(map.layer, 0, 0, 1, 1, "vx")).toBe(false);
    map.layer[0] = OCEAN;
    expect(recomputeAutotile(map.layer, 0, 0, 1, 1, "vx")).toBe(true);
    expect(recomputeAutotile(map.layer, 3, 0, 1, 1, "vx")).toBe(false);
  });

  it("clamps the recomputed rectangle to the map", () => {
    const width = 20;
    const height = 15;
    const layer = new Uint16Array(width * height).fill(OCEAN + 47);
    expect(recomputeAutotileRect(layer, -1, -1, 1, 1, width, height, "vx")).toBe(true);
    const changed = [...layer.keys()]
      .filter((i) => layer[i] !== OCEAN + 47)
      .map((i) => [i % width, Math.floor(i / width)]);
    expect(changed).toEqual([
      [0, 0],
      [1, 0],
      [0, 1],
      [1, 1],
    ]);
  });
});

describe("flood fill", () => {
  it("lists the 4-connected region of the start id once each", () => {
    const map = grid([
      [1, 1, 2],
      [2, 1, 2],
      [1, 2, 1],
    ]);
    const cells = floodFillTiles(map.layer, 0, 0, 7, map.width, map.height);
    expect(cells.map(({ x, y }) => `${x},${y}`).sort()).toEqual(["0,0", "1,0", "1,1"]);
    expect(cells.every((c) => c.tileId === 7)).toBe(true);
    expect(floodFillTiles(map.layer, 0, 0, 1, map.width, map.height)).toEqual([]);
    expect(floodFillTiles(map.layer, 3, 0, 7, map.width, map.height)).toEqual([]);
  });

  it("fills a 500 x 500 region without running out of stack", () => {
    const layer = new Uint16Array(500 * 500).fill(1536);
    expect(floodFillTiles(layer, 250, 250, OCEAN, 500, 500)).toHaveLength(250_000);
  });
});
