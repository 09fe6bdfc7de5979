import { describe, expect, it } from "vitest";
import {
  AUTOTILE_PREVIEWS,
  blockAt,
  defaultTileBlock,
  dragBlock,
  firstBlockOf,
  paletteCell,
  paletteCellTileId,
  pictureRows,
  pressCell,
  type PaletteView,
  type PickLimits,
} from "./paletteModel";

const xp: PaletteView = { face: "xp" };
const vx = (
  tab: "A" | "B" | "C" | "D" | "E",
  subTab: "All" | "A1" | "A2" | "A3" | "A4" | "A5" = "All",
): PaletteView => ({ face: "vx", tab, subTab });

describe("palette cells", () => {
  it.each([
    ["tab B column 3 row 20", vx("B"), 3, 20, 163],
    ["tab B first cell", vx("B"), 0, 0, 0],
    ["tab E last cell", vx("E"), 7, 31, 768 + 128 + 15 * 8 + 7],
    ["tab C row kept within 31", vx("C"), 0, 40, 256 + 128 + 15 * 8],
    ["All column 2 row 1: A1 kind 10", vx("A"), 2, 1, 2528],
    ["All row 2: first A2 kind", vx("A"), 0, 2, 2816],
    ["All row 6 column 1: second A3 kind", vx("A"), 1, 6, 4352 + 48],
    ["All row 15 column 7: last A4 kind", vx("A"), 7, 15, 5888 + 47 * 48],
    ["All row 16: first A5 tile", vx("A"), 0, 16, 1536],
    ["All row 31 column 7: last A5 tile", vx("A"), 7, 31, 1536 + 127],
    ["sub-tab A5", vx("A", "A5"), 1, 2, 1536 + 17],
    ["sub-tab A3 second row", vx("A", "A3"), 0, 1, 4352 + 8 * 48],
    ["beyond the previews of a sub-tab", vx("A", "A1"), 0, 5, 2048],
    ["XP no-tile cell", xp, 0, 0, 0],
    ["XP autotile 3", xp, 3, 0, 144],
    ["XP first tileset tile", xp, 0, 1, 384],
    ["XP tileset row 3", xp, 5, 3, 384 + 16 + 5],
  ])("%s gives %i", (_, view, col, row, id) => {
    expect(paletteCell(view, col, row).tileId).toBe(id);
  });

  it("takes the slot and kind given for a tab A cell", () => {
    expect(paletteCellTileId("A", 4, 9, "A5", 0, "vx")).toBe(1536 + 76);
    expect(paletteCellTileId("A", 0, 0, "A4", 9, "vx")).toBe(5888 + 9 * 48);
  });

  it("lists 128 previews with the top left of each block", () => {
    expect(AUTOTILE_PREVIEWS).toHaveLength(128);
    expect(AUTOTILE_PREVIEWS.map((p) => p.category).join("")).toBe(
      "A1".repeat(16) + "A2".repeat(32) + "A3".repeat(32) + "A4".repeat(48),
    );
    expect(AUTOTILE_PREVIEWS[5]).toEqual({ index: 5, category: "A1", subIndex: 5, srcX: 448, srcY: 0 });
    expect(AUTOTILE_PREVIEWS[16 + 9]).toMatchObject({ category: "A2", srcX: 64, srcY: 96 });
    expect(AUTOTILE_PREVIEWS[48 + 10]).toMatchObject({ category: "A3", srcX: 128, srcY: 64 });
    expect(AUTOTILE_PREVIEWS[80 + 8]).toMatchObject({ category: "A4", srcX: 0, srcY: 96 });
    expect(AUTOTILE_PREVIEWS[80 + 17]).toMatchObject({ category: "A4", srcX: 64, srcY: 160 });
  });

  it.each([
    [xp, null, 17],
    [xp, 64, 17],
    [xp, 1000, 33],
    [vx("A"), null, 32],
    [vx("B"), null, 32],
    [vx("A", "A5"), null, 16],
    [vx("A", "A1"), null, 2],
    [vx("A", "A4"), null, 6],
  ])("%j with sheet height %s has %i rows", (view, sheetHeight, rows) => {
    expect(pictureRows(view, sheetHeight)).toBe(rows);
  });
});

describe("picking", () => {
  const full: PickLimits = { rows: 32 };
  const xpLimits = (sheetRows: number): PickLimits => ({
    rows: pictureRows(xp, sheetRows * 32),
    xpSheetRows: sheetRows,
  });
  const pick = (view: PaletteView, from: [number, number], to: [number, number], limits = full) => {
    const start = pressCell(view, from[0], from[1], limits);
    if (!start) return null;
    const { col, row, cols, rows, tileId, tiles } = dragBlock(view, start, { col: to[0], row: to[1] }, limits);
    return { col, row, cols, rows, tileId, tiles };
  };

  it.each([
    [
      "a block on tab B",
      vx("B"),
      [1, 1],
      [2, 2],
      {
        col: 1,
        row: 1,
        cols: 2,
        rows: 2,
        tileId: 9,
        tiles: [
          [9, 10],
          [17, 18],
        ],
      },
    ],
    ["a block dragged up and left", vx("B"), [2, 2], [1, 1], { col: 1, row: 1, cols: 2, rows: 2, tileId: 9 }],
    [
      "an autotile preview dragged across four cells",
      vx("A"),
      [0, 0],
      [3, 1],
      { col: 0, row: 0, cols: 1, rows: 1, tileId: 2048, tiles: [[2048]] },
    ],
    [
      "an autotile preview dragged into A5",
      vx("A"),
      [3, 1],
      [5, 20],
      { col: 3, row: 1, cols: 1, rows: 1, tileId: 2048 + 11 * 48 },
    ],
    ["an autotile preview on a sub-tab", vx("A", "A2"), [1, 0], [4, 2], { cols: 1, rows: 1, tileId: 2816 + 48 }],
    [
      "A5 under All stays below the previews",
      vx("A"),
      [1, 17],
      [2, 3],
      {
        col: 1,
        row: 16,
        cols: 2,
        rows: 2,
        tileId: 1537,
        tiles: [
          [1537, 1538],
          [1545, 1546],
        ],
      },
    ],
    [
      "a block on sub-tab A5",
      vx("A", "A5"),
      [0, 0],
      [1, 1],
      {
        cols: 2,
        rows: 2,
        tileId: 1536,
        tiles: [
          [1536, 1537],
          [1544, 1545],
        ],
      },
    ],
    ["a press beyond the picture", vx("B"), [12, 40], [12, 40], { col: 7, row: 31, cols: 1, rows: 1 }],
    [
      "XP: from row 3 up to row 0 stops at row 1",
      xp,
      [2, 3],
      [2, 0],
      { col: 2, row: 1, cols: 1, rows: 3, tileId: 386 },
    ],
    ["XP: the no-tile cell picks 0", xp, [0, 0], [0, 0], { col: 0, row: 0, cols: 1, rows: 1, tileId: 0, tiles: [[0]] }],
    ["XP: an autotile dragged stays one cell", xp, [4, 0], [6, 3], { col: 4, row: 0, cols: 1, rows: 1, tileId: 192 }],
  ] as const)("%s", (_, view, from, to, expected) => {
    expect(pick(view, [...from], [...to], view.face === "xp" ? xpLimits(8) : full)).toMatchObject(expected);
  });

  it("picks only the rows the loaded XP sheet has", () => {
    // A sheet of 3 rows under a picture of at least 16.
    expect(pick(xp, [0, 5], [0, 5], xpLimits(3))).toBeNull();
    expect(pick(xp, [0, 2], [0, 12], xpLimits(3))).toMatchObject({ row: 2, rows: 2, tiles: [[392], [400]] });
    // Before the sheet has loaded only the autotile row can be picked.
    expect(pick(xp, [0, 1], [0, 1], { rows: 17, xpSheetRows: 0 })).toBeNull();
    expect(pick(xp, [2, 0], [2, 0], { rows: 17, xpSheetRows: 0 })).toMatchObject({ tileId: 96 });
  });

  it.each([
    [vx("A"), 2048],
    [vx("A", "A5"), 1536],
    [vx("A", "A3"), 4352],
    [vx("B"), 0],
    [vx("D"), 512],
  ])("a tab button on %j chooses %i", (view, tileId) => {
    expect(firstBlockOf(view)).toMatchObject({ col: 0, row: 0, cols: 1, rows: 1, tileId, tiles: [[tileId]] });
  });

  it("starts maps on the first tileset tile (XP) or the first A5 tile", () => {
    expect(defaultTileBlock("xp")).toEqual({ tab: "A", col: 0, row: 1, cols: 1, rows: 1, tileId: 384, tiles: [[384]] });
    expect(defaultTileBlock("vx")).toEqual({
      tab: "A",
      col: 0,
      row: 16,
      cols: 1,
      rows: 1,
      tileId: 1536,
      tiles: [[1536]],
    });
    expect(blockAt(vx("C"), 0, 0).tab).toBe("C");
  });
});
