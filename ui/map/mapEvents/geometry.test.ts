import { describe, expect, it as test } from "vitest";
import { clampGroupDelta, eventCoversTile, eventsInRect } from "./geometry";

const wide = { x: 4, y: 5, width: 3, height: 2 };

describe("event footprints", () => {
  test.each([
    [{ x: 4, y: 5 }, 4, 5, true],
    [{ x: 4, y: 5 }, 5, 5, false],
    [wide, 6, 6, true],
    [wide, 7, 6, false],
    [wide, 4, 7, false],
    [{ x: 4, y: 5, width: 0, height: -3 }, 4, 5, true],
  ])("%o covers (%i, %i): %s", (event, x, y, covered) => {
    expect(eventCoversTile(event, x, y)).toBe(covered);
  });

  test("a marquee selects every footprint it overlaps, corners in any order", () => {
    const events = { "1": { x: 0, y: 0 }, "2": wide, "3": { x: 9, y: 9 } };
    expect(eventsInRect(events, 6, 6, 5, 1)).toEqual(["2"]);
    expect(eventsInRect(events, 0, 0, 4, 5)).toEqual(["1", "2"]);
    expect(eventsInRect(events, 7, 7, 8, 8)).toEqual([]);
  });

  test.each([
    { name: "within the map", group: [{ x: 2, y: 2 }], dx: 3, dy: -1, out: { deltaX: 3, deltaY: -1 } },
    { name: "at the left and top edges", group: [{ x: 2, y: 2 }], dx: -5, dy: -9, out: { deltaX: -2, deltaY: -2 } },
    // The gate's right edge (x 6) may reach the last column, 19, not its top left tile.
    { name: "a wide event by its footprint", group: [wide], dx: 20, dy: 20, out: { deltaX: 13, deltaY: 8 } },
    {
      name: "a group by its widest member",
      group: [{ x: 1, y: 1 }, wide],
      dx: 15,
      dy: 0,
      out: { deltaX: 13, deltaY: 0 },
    },
    { name: "an empty group", group: [], dx: 40, dy: -40, out: { deltaX: 40, deltaY: -40 } },
  ])("a group move stays on a 20 × 15 map: $name", ({ group, dx, dy, out }) => {
    expect(clampGroupDelta(group, dx, dy, 20, 15)).toEqual(out);
  });
});
