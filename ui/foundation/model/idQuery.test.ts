import { describe, expect, it } from "vitest";
import { matchesIdQuery } from "./idQuery";

// id, filter text, padded width of the list, found
const CASES: [number, string, number, boolean][] = [
  [5, "5", 4, true],
  [5, "#5", 4, true],
  [5, "0005", 4, true],
  [5, "#0005", 4, true],
  [5, " #0005 ", 0, true],
  [15, "0005", 4, false],
  [50, "#0005", 4, false],
  [300, "#0300", 4, true],
  [300, "#300", 4, true],
  [112, "12", 4, true],
  [120, "012", 4, true],
  [120, "012", 0, false],
  [7, "00007", 4, true],
  [7, "#", 4, false],
  [7, "7a", 4, false],
  [7, "##7", 4, false],
];

describe("id filters", () => {
  it.each(CASES)("id %i with %j over ids padded to %i: %s", (id, text, width, found) => {
    expect(matchesIdQuery(id, text, width)).toBe(found);
  });
});
