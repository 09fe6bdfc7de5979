import { describe, expect, it } from "vitest";
import { lineKeys, newLineIds } from "./listView";

describe("lineKeys", () => {
  const a = { c: 101 };
  const b = { c: 401 };
  const c = { c: 0 };
  it.each([
    { name: "a line inserted before others leaves their keys", before: [a, b, c], after: [{ c: 108 }, a, b, c] },
    { name: "a removed line leaves the others' keys", before: [a, b, c], after: [a, c] },
    { name: "swapped lines take their keys with them", before: [a, b, c], after: [b, a, c] },
  ])("$name", ({ before, after }) => {
    const ids = newLineIds();
    const first = new Map(before.map((line, k) => [line, lineKeys(before, ids)[k]]));
    const second = lineKeys(after, ids);
    after.forEach((line, k) => {
      if (first.has(line)) expect(second[k]).toBe(first.get(line));
    });
    expect(new Set(second).size).toBe(after.length);
  });

  it("gives one line listed twice two keys", () => {
    const keys = lineKeys([a, a, c], newLineIds());
    expect(new Set(keys).size).toBe(3);
  });
});
