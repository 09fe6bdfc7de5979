// A small list holding every block kind, nested, with continuation runs; for the structure tests.
import type { EventCommand } from "./commandLines";

export const L = (c: number, i: number, ...p: unknown[]): EventCommand => ({ c, i, p });

const route = {
  repeat: false,
  skippable: false,
  wait: true,
  list: [
    { code: 1, parameters: [] },
    { code: 15, parameters: [30] },
    { code: 0, parameters: [] },
  ],
};

/** VX Ace. Positions: 0 text, 3 branch, 4 choices (nested), 16 loop, 17 route, 25 battle, 31 comment. */
export function fixture(): EventCommand[] {
  return [
    L(101, 0, "", 0, 0, 2),
    L(401, 0, "Hello"),
    L(401, 0, "World"),
    L(111, 0, 0, 1, 0),
    L(102, 1, ["A", "B"], 5),
    L(402, 1, 0, "A"),
    L(355, 2, "a = 1"),
    L(655, 2, "b = 2"),
    L(0, 2),
    L(402, 1, 1, "B"),
    L(0, 2),
    L(403, 1),
    L(0, 2),
    L(404, 1),
    L(0, 1),
    L(411, 0),
    L(112, 1),
    L(205, 2, 0, route),
    L(505, 2, route.list[0]),
    L(505, 2, route.list[1]),
    L(113, 2),
    L(0, 2),
    L(413, 1),
    L(0, 1),
    L(412, 0),
    L(301, 0, 0, 1, true, false),
    L(601, 0),
    L(0, 1),
    L(602, 0),
    L(0, 1),
    L(604, 0),
    L(108, 0, "note"),
    L(408, 0, "more"),
    L(0, 0),
  ];
}

/** A list as "code/indent" words, for expectations that read like the list. */
export function shape(lines: readonly EventCommand[] | undefined): string | undefined {
  return lines?.map((line) => `${String(line.c)}/${String(line.i)}`).join(" ");
}
