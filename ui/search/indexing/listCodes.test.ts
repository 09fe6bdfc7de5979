import { describe, expect, it } from "vitest";
import { codeFilter, codesOfList, UNSURE } from "./listCodes";

describe("the codes kept of a command list", () => {
  it.each<[string, unknown, number]>([
    ["a short key", { c: 101 }, 101],
    ["a long key", { code: 401 }, 401],
    ["both, the short one read", { c: 1, code: 2 }, 1],
    ["a negative code", { c: -3 }, -3],
    ["a fraction", { c: 101.5 }, UNSURE],
    ["a code beyond 32 bits", { c: 2 ** 31 }, UNSURE],
    ["the kept mark itself", { c: UNSURE }, UNSURE],
    ["a text", { c: "101" }, UNSURE],
    ["no code", { p: [] }, UNSURE],
    ["no command", null, UNSURE],
  ])("%s", (_, command, code) => {
    expect([...codesOfList([command])]).toEqual([code]);
  });

  it("are read again for a list of another length", () => {
    const list = [{ c: 1 }];
    expect([...codesOfList(list)]).toEqual([1]);
    list.push({ c: 2 });
    expect([...codesOfList(list)]).toEqual([1, 2]);
  });
});

describe("a filter of codes", () => {
  const filter = codeFilter([0, 101, 1023, 1024, 5000, -7]);
  it.each<[number, boolean]>([
    [0, true],
    [101, true],
    [102, false],
    [1023, true],
    [1024, true],
    [5000, true],
    [-7, true],
    [-8, false],
    [UNSURE, true],
  ])("%d passes: %s", (code, passes) => {
    expect(filter(code)).toBe(passes);
  });
});
