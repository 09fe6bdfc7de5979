// Autotile shapes: which shape number a cell takes from its neighbours, and which 16 x 16
// squares of the autotile block draw each shape.

/** Offsets (x, y) inside the block for the quadrants TL, TR, BL, BR. */
export type Quadrants = readonly [
  readonly [number, number],
  readonly [number, number],
  readonly [number, number],
  readonly [number, number],
];

/** Whether each neighbour holds the same kind. */
export interface Neighbours {
  l: boolean;
  r: boolean;
  u: boolean;
  d: boolean;
  ul: boolean;
  ur: boolean;
  dl: boolean;
  dr: boolean;
}

export function blobShape(n: Neighbours): number {
  const { l, r, u, d } = n;
  const bit = (same: boolean, value: number) => (same ? 0 : value);
  if (l && r && u && d) return bit(n.ul, 1) + bit(n.ur, 2) + bit(n.dr, 4) + bit(n.dl, 8);
  if (!l && r && u && d) return 16 + bit(n.ur, 1) + bit(n.dr, 2);
  if (l && r && !u && d) return 20 + bit(n.dr, 1) + bit(n.dl, 2);
  if (l && !r && u && d) return 24 + bit(n.dl, 1) + bit(n.ul, 2);
  if (l && r && u && !d) return 28 + bit(n.ul, 1) + bit(n.ur, 2);
  if (!l && !r && u && d) return 32;
  if (l && r && !u && !d) return 33;
  if (!l && r && !u && d) return n.dr ? 34 : 35;
  if (l && !r && !u && d) return n.dl ? 36 : 37;
  if (l && !r && u && !d) return n.ul ? 38 : 39;
  if (!l && r && u && !d) return n.ur ? 40 : 41;
  if (d) return 42;
  if (r) return 43;
  if (u) return 44;
  if (l) return 45;
  return 47;
}

/** 1 for a different left side, 2 up, 4 right, 8 down. */
export function edgeShape(l: boolean, u: boolean, r: boolean, d: boolean): number {
  return (l ? 0 : 1) + (u ? 0 : 2) + (r ? 0 : 4) + (d ? 0 : 8);
}

export function waterfallShape(l: boolean, r: boolean): number {
  return (l ? 0 : 1) + (r ? 0 : 2);
}

/** The neighbours a blob shape stands for; corners next to a differing side count as the same. */
function blobNeighbours(shape: number): Neighbours {
  const all = { l: true, r: true, u: true, d: true, ul: true, ur: true, dl: true, dr: true };
  const has = (value: number) => (shape & value) !== 0;
  if (shape < 16) return { ...all, ul: !has(1), ur: !has(2), dr: !has(4), dl: !has(8) };
  const low = shape & 3;
  const two = (a: number) => (low & a) === 0;
  if (shape < 20) return { ...all, l: false, ur: two(1), dr: two(2) };
  if (shape < 24) return { ...all, u: false, dr: two(1), dl: two(2) };
  if (shape < 28) return { ...all, r: false, dl: two(1), ul: two(2) };
  if (shape < 32) return { ...all, d: false, ul: two(1), ur: two(2) };
  const sides = (l: boolean, r: boolean, u: boolean, d: boolean) => ({ ...all, l, r, u, d });
  switch (shape) {
    case 32:
      return sides(false, false, true, true);
    case 33:
      return sides(true, true, false, false);
    case 34:
    case 35:
      return { ...sides(false, true, false, true), dr: shape === 34 };
    case 36:
    case 37:
      return { ...sides(true, false, false, true), dl: shape === 36 };
    case 38:
    case 39:
      return { ...sides(true, false, true, false), ul: shape === 38 };
    case 40:
    case 41:
      return { ...sides(false, true, true, false), ur: shape === 40 };
    case 42:
      return sides(false, false, false, true);
    case 43:
      return sides(false, true, false, false);
    case 44:
      return sides(false, false, true, false);
    case 45:
      return sides(true, false, false, false);
    default:
      return sides(false, false, false, false);
  }
}

type QuadrantState = "interior" | "innerCorner" | "horizontalEdge" | "verticalEdge" | "outerCorner";

function quadrantState(horizontal: boolean, vertical: boolean, diagonal: boolean): QuadrantState {
  if (horizontal && vertical) return diagonal ? "interior" : "innerCorner";
  if (horizontal) return "horizontalEdge";
  if (vertical) return "verticalEdge";
  return "outerCorner";
}

type StateOffsets = Readonly<Record<QuadrantState, Quadrants>>;

const BLOB_OFFSETS: StateOffsets = {
  interior: [
    [32, 64],
    [16, 64],
    [32, 48],
    [16, 48],
  ],
  innerCorner: [
    [32, 0],
    [48, 0],
    [32, 16],
    [48, 16],
  ],
  horizontalEdge: [
    [32, 32],
    [16, 32],
    [32, 80],
    [16, 80],
  ],
  verticalEdge: [
    [0, 64],
    [48, 64],
    [0, 48],
    [48, 48],
  ],
  outerCorner: [
    [0, 32],
    [48, 32],
    [0, 80],
    [48, 80],
  ],
};

const EDGE_OFFSETS: StateOffsets = {
  interior: [
    [32, 32],
    [16, 32],
    [32, 16],
    [16, 16],
  ],
  innerCorner: [
    [32, 32],
    [16, 32],
    [32, 16],
    [16, 16],
  ],
  horizontalEdge: [
    [32, 0],
    [16, 0],
    [32, 48],
    [16, 48],
  ],
  verticalEdge: [
    [0, 32],
    [48, 32],
    [0, 16],
    [48, 16],
  ],
  outerCorner: [
    [0, 0],
    [48, 0],
    [0, 48],
    [48, 48],
  ],
};

function quadrantsFor(n: Neighbours, offsets: StateOffsets): Quadrants {
  return [
    offsets[quadrantState(n.l, n.u, n.ul)][0],
    offsets[quadrantState(n.r, n.u, n.ur)][1],
    offsets[quadrantState(n.l, n.d, n.dl)][2],
    offsets[quadrantState(n.r, n.d, n.dr)][3],
  ];
}

export const BLOB_QUADRANTS: readonly Quadrants[] = [
  ...Array.from({ length: 47 }, (_, shape) => quadrantsFor(blobNeighbours(shape), BLOB_OFFSETS)),
  [
    [0, 0],
    [16, 0],
    [0, 16],
    [16, 16],
  ],
];

export const EDGE_QUADRANTS: readonly Quadrants[] = Array.from({ length: 16 }, (_, shape) => {
  const l = (shape & 1) === 0;
  const u = (shape & 2) === 0;
  const r = (shape & 4) === 0;
  const d = (shape & 8) === 0;
  // No corners in an edge block: the diagonal always counts as the same.
  return quadrantsFor({ l, r, u, d, ul: true, ur: true, dl: true, dr: true }, EDGE_OFFSETS);
});

export const WATERFALL_QUADRANTS: readonly Quadrants[] = Array.from({ length: 4 }, (_, shape) => {
  const left = (shape & 1) === 0 ? 32 : 0;
  const right = (shape & 2) === 0 ? 16 : 48;
  return [
    [left, 0],
    [right, 0],
    [left, 16],
    [right, 16],
  ] as const;
});

// XP autotile sheets follow no rule of the kind above; the table is given whole.
const XP_ROWS = `
32,64 48,64 32,80 48,80|64,0 48,64 32,80 48,80|32,64 80,0 32,80 48,80|64,0 80,0 32,80 48,80
32,64 48,64 32,80 80,16|64,0 48,64 32,80 80,16|32,64 80,0 32,80 80,16|64,0 80,0 32,80 80,16
32,64 48,64 64,16 48,80|64,0 48,64 64,16 48,80|32,64 80,0 64,16 48,80|64,0 80,0 64,16 48,80
32,64 48,64 64,16 80,16|64,0 48,64 64,16 80,16|32,64 80,0 64,16 80,16|64,0 80,0 64,16 80,16
0,64 16,64 0,80 16,80|0,64 80,0 0,80 16,80|0,64 16,64 0,80 80,16|0,64 80,0 0,80 80,16
32,32 48,32 32,48 48,48|32,32 48,32 32,48 80,16|32,32 48,32 64,16 48,48|32,32 48,32 64,16 80,16
64,64 80,64 64,80 80,80|64,64 80,64 64,16 80,80|64,0 80,64 64,80 80,80|64,0 80,64 64,16 80,80
32,96 48,96 32,112 48,112|64,0 48,96 32,112 48,112|32,96 80,0 32,112 48,112|64,0 80,0 32,112 48,112
0,64 80,64 0,80 80,80|32,32 48,32 32,112 48,112|0,32 16,32 0,48 16,48|0,32 16,32 0,48 80,16
64,32 80,32 64,48 80,48|64,32 80,32 64,16 80,48|64,96 80,96 64,112 80,112|64,0 80,96 64,112 80,112
0,96 16,96 0,112 16,112|0,96 80,0 0,112 16,112|0,32 80,32 0,48 80,48|0,32 16,32 0,112 16,112
0,96 80,96 0,112 80,112|64,32 80,32 64,112 80,112|0,32 80,32 0,112 80,112|0,0 16,0 0,16 16,16`;

export const XP_BLOB_QUADRANTS: readonly Quadrants[] = XP_ROWS.trim()
  .split(/[|\n]/)
  .map(
    (shape) =>
      shape
        .trim()
        .split(" ")
        .map((pair) => pair.split(",").map(Number) as [number, number]) as unknown as Quadrants,
  );
