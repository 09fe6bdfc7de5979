import { describe, expect, it } from "vitest";
import type { TileBlock } from "../../palette/paletteModel";
import { unionRect, type Cell, type CellRect, type TileTool } from "../view/viewModel";
import { TileStroke, type StrokeButton } from "./tileStroke";

const W = 6;
const H = 4;
const GRASS = 1536; // A5: no autotile
const SAND = 1537;
const WATER = 2816; // A2 kind 0 (blob)

function block(tiles: number[][]): TileBlock {
  return { tab: "A", col: 0, row: 0, cols: tiles[0].length, rows: tiles.length, tileId: tiles[0][0], tiles };
}

type Report = [kind: "update" | "commit", rect: CellRect | null, layer: number[]];

function rows(layer: ArrayLike<number>): number[][] {
  return Array.from({ length: H }, (_, y) => Array.from({ length: W }, (_, x) => layer[y * W + x]));
}

/** Runs a press, moves and release on a fresh layer; gives every report with a copy of the layer then. */
function stroke(options: {
  tool: TileTool;
  button?: StrokeButton;
  block?: TileBlock | null;
  fill?: number;
  path: Cell[];
  release?: Cell;
}) {
  const layer = new Uint16Array(W * H).fill(options.fill ?? 0);
  const reports: Report[] = [];
  const sink = {
    update: (rect: CellRect) => reports.push(["update", rect, [...layer]]),
    commit: (rect: CellRect | null) => reports.push(["commit", rect, [...layer]]),
  };
  const [first, ...rest] = options.path;
  const input = {
    tool: options.tool,
    block: options.block === undefined ? block([[GRASS]]) : options.block,
    layer,
    width: W,
    height: H,
    space: "vx" as const,
  };
  const s = TileStroke.begin(input, first, options.button ?? "left", sink);
  for (const cell of rest) s?.move(cell);
  s?.end(options.release);
  return { layer, reports, stroke: s };
}

const rect = (x0: number, y0: number, x1: number, y1: number): CellRect => ({ x0, y0, x1, y1 });

describe("tile strokes", () => {
  it.each([
    {
      name: "a pencil click leaves two equal undo steps",
      run: { tool: "pencil" as const, path: [{ x: 2, y: 1 }] },
      kinds: ["commit", "commit"],
      rects: [rect(1, 0, 3, 2), null],
    },
    {
      name: "a pencil drag commits its first cell, reports each move and commits all it changed",
      run: {
        tool: "pencil" as const,
        path: [
          { x: 0, y: 0 },
          { x: 1, y: 0 },
          { x: 1, y: 0 },
          { x: 2, y: 1 },
        ],
      },
      kinds: ["commit", "update", "update", "commit"],
      rects: [rect(0, 0, 1, 1), rect(0, 0, 2, 1), rect(1, 0, 3, 2), rect(0, 0, 3, 2)],
    },
    {
      name: "the right button erases with any tool, at once and on every move",
      run: {
        tool: "pencil" as const,
        button: "right" as const,
        fill: SAND,
        path: [
          { x: 5, y: 3 },
          { x: 4, y: 3 },
        ],
      },
      kinds: ["commit", "update", "commit"],
      rects: [rect(4, 2, 5, 3), rect(3, 2, 5, 3), rect(3, 2, 5, 3)],
    },
    {
      name: "a rectangle reports nothing until the release",
      run: {
        tool: "rectangle" as const,
        path: [
          { x: 4, y: 2 },
          { x: 3, y: 1 },
          { x: 1, y: 1 },
        ],
      },
      kinds: ["commit"],
      rects: [rect(0, 0, 5, 3)],
    },
    {
      name: "a right-button rectangle erases the start, each cell passed and the rectangle on release",
      run: {
        tool: "rectangle" as const,
        button: "right" as const,
        fill: SAND,
        path: [
          { x: 0, y: 0 },
          { x: 1, y: 1 },
        ],
        release: { x: 2, y: 1 },
      },
      kinds: ["commit", "update", "commit"],
      rects: [rect(0, 0, 1, 1), rect(0, 0, 2, 2), rect(0, 0, 3, 2)],
    },
    {
      name: "a fill with the id the region holds changes nothing and makes no undo step",
      run: { tool: "fill" as const, fill: GRASS, path: [{ x: 3, y: 2 }] },
      kinds: [],
      rects: [],
    },
  ])("$name", ({ run, kinds, rects }) => {
    const { reports } = stroke(run);
    expect(reports.map((r) => r[0])).toEqual(kinds);
    expect(reports.map((r) => r[1])).toEqual(rects);
    if (kinds.length === 2 && kinds[0] === "commit" && kinds[1] === "commit")
      expect(reports[0][2]).toEqual(reports[1][2]);
  });

  it.each([
    {
      name: "a 3 x 2 block at the last column writes only the cells on the map",
      run: {
        tool: "pencil" as const,
        block: block([
          [1, 2, 3],
          [9, 10, 11],
        ]),
        path: [{ x: 4, y: 2 }],
      },
      layer: [
        [0, 0, 0, 0, 0, 0],
        [0, 0, 0, 0, 0, 0],
        [0, 0, 0, 0, 1, 2],
        [0, 0, 0, 0, 9, 10],
      ],
      rect: rect(3, 1, 5, 3),
    },
    {
      name: "the no-tile block clears: 0 is stamped as it is",
      run: { tool: "pencil" as const, block: block([[0]]), fill: SAND, path: [{ x: 0, y: 3 }] },
      layer: [
        [SAND, SAND, SAND, SAND, SAND, SAND],
        [SAND, SAND, SAND, SAND, SAND, SAND],
        [SAND, SAND, SAND, SAND, SAND, SAND],
        [0, SAND, SAND, SAND, SAND, SAND],
      ],
      rect: rect(0, 2, 1, 3),
    },
    {
      name: "a rectangle repeats the block from its top left corner",
      run: {
        tool: "rectangle" as const,
        block: block([
          [1, 2],
          [3, 4],
        ]),
        path: [{ x: 3, y: 2 }],
        release: { x: 1, y: 0 },
      },
      layer: [
        [0, 1, 2, 1, 0, 0],
        [0, 3, 4, 3, 0, 0],
        [0, 1, 2, 1, 0, 0],
        [0, 0, 0, 0, 0, 0],
      ],
      rect: rect(0, 0, 4, 3),
    },
    {
      name: "a fill takes the block's first tile only and recomputes one cell around the region",
      run: { tool: "fill" as const, block: block([[WATER, 2]]), path: [{ x: 0, y: 0 }] },
      // A whole-map region of one autotile: the shapes follow the map's edges.
      layer: [
        [WATER + 34, WATER + 20, WATER + 20, WATER + 20, WATER + 20, WATER + 36],
        [WATER + 16, WATER, WATER, WATER, WATER, WATER + 24],
        [WATER + 16, WATER, WATER, WATER, WATER, WATER + 24],
        [WATER + 40, WATER + 28, WATER + 28, WATER + 28, WATER + 28, WATER + 38],
      ],
      rect: rect(0, 0, 5, 3),
    },
  ])("$name", ({ run, layer, rect: expected }) => {
    const result = stroke(run);
    expect(rows(result.layer)).toEqual(layer);
    const changed = result.reports.map((r) => r[1]).reduce<CellRect | null>((a, b) => unionRect(a, b), null);
    expect(changed).toEqual(expected);
  });

  it("reshapes the autotile beside a new one, inside the reported rectangle", () => {
    const result = stroke({
      tool: "pencil",
      block: block([[WATER]]),
      path: [
        { x: 1, y: 1 },
        { x: 2, y: 1 },
      ],
    });
    // Alone, the first water was shape 47; with a right neighbour it becomes 43, the new one 45.
    expect(rows(result.reports[0][2])[1]).toEqual([0, WATER + 47, 0, 0, 0, 0]);
    expect(rows(result.layer)[1]).toEqual([0, WATER + 43, WATER + 45, 0, 0, 0]);
    expect(result.reports[1].slice(0, 2)).toEqual(["update", rect(1, 0, 3, 2)]);
  });

  it("leaves autotiles away from a filled region with the shapes they were given", () => {
    const layer = new Uint16Array(W * H);
    layer[3 * W + 5] = WATER + 0; // a lone water cell shaped by hand as an interior
    layer.fill(SAND, 0, 3);
    const reports: (CellRect | null)[] = [];
    const sink = { update: () => {}, commit: (rect: CellRect | null) => reports.push(rect) };
    TileStroke.begin(
      { tool: "fill", block: block([[GRASS]]), layer, width: W, height: H, space: "vx" },
      { x: 1, y: 0 },
      "left",
      sink,
    );
    expect([...layer.slice(0, 4)]).toEqual([GRASS, GRASS, GRASS, 0]);
    expect(layer[3 * W + 5]).toBe(WATER);
    expect(reports).toEqual([rect(0, 0, 3, 1)]);
  });

  it("does nothing without a layer to paint on, or without a block to stamp", () => {
    const reports: string[] = [];
    const sink = { update: () => reports.push("update"), commit: () => reports.push("commit") };
    const base = { width: W, height: H, space: "vx" as const, block: block([[GRASS]]) };
    expect(TileStroke.begin({ ...base, tool: "pencil", layer: null }, { x: 0, y: 0 }, "left", sink)).toBeNull();
    expect(TileStroke.begin({ ...base, tool: "fill", layer: null }, { x: 0, y: 0 }, "left", sink)).toBeNull();
    const layer = new Uint16Array(W * H);
    expect(TileStroke.begin({ ...base, block: null, tool: "pencil", layer }, { x: 0, y: 0 }, "left", sink)).toBeNull();
    expect(reports).toEqual([]);
  });

  it("ends once: a second release commits nothing more", () => {
    const { stroke: s, reports } = stroke({ tool: "pencil", path: [{ x: 0, y: 0 }] });
    s?.end();
    s?.move({ x: 3, y: 3 });
    expect(reports).toHaveLength(2);
  });
});
