import { describe, expect, it as test } from "vitest";
import type { EngineType } from "../../foundation/model";
import { normalizeCommandList, type EventCommand } from "./commandLines";
import { checkCommandList } from "./listStructure";
import { deleteLine, duplicateLine, editLine, insertCommand, lineActions, moveLine } from "./listOperations";
import { analyzeCommandList } from "./listStructure";
import { L, fixture, shape } from "./testFixture";

// The fixture by its parts (code/indent of each line).
const MSG = "101/0 401/0 401/0";
const CHOICES = "102/1 402/1 355/2 655/2 0/2 402/1 0/2 403/1 0/2 404/1";
const LOOP = "112/1 205/2 505/2 505/2 113/2 0/2 413/1";
const BATTLE = "301/0 601/0 0/1 602/0 0/1 604/0";
const COMMENT = "108/0 408/0";
const BRANCH = `111/0 ${CHOICES} 0/1 411/0 ${LOOP} 0/1 412/0`;
const FIXTURE = `${MSG} ${BRANCH} ${BATTLE} ${COMMENT} 0/0`;

/** Every indent of a shape moved by `delta`. */
function shift(text: string, delta: number): string {
  return text.replace(/\/(\d+)/g, (_, d: string) => `/${Number(d) + delta}`);
}

type Operation = (lines: EventCommand[], index: number) => EventCommand[] | undefined;
const up: Operation = (lines, k) => moveLine(lines, k, "up", "vxace");
const down: Operation = (lines, k) => moveLine(lines, k, "down", "vxace");
const duplicate: Operation = (lines, k) => duplicateLine(lines, k, "vxace");
const remove: Operation = (lines, k) => deleteLine(lines, k, "vxace");
const insertWait: Operation = (lines, k) => insertCommand(lines, k, L(230, 0, 60), "vxace");

describe("list operations over every block kind", () => {
  test("the fixture reads as its parts", () => {
    expect(shape(fixture())).toBe(FIXTURE);
  });

  test.each<[string, Operation, number, string | undefined]>([
    // Moves: one step at a time, into and out of bodies, blocks and continuation runs with them.
    [
      "the message down into the branch",
      down,
      0,
      `111/0 ${shift(MSG, 1)} ${CHOICES} 0/1 411/0 ${LOOP} 0/1 412/0 ${BATTLE} ${COMMENT} 0/0`,
    ],
    ["the first line up", up, 0, undefined],
    ["the branch up over the message", up, 3, `${BRANCH} ${MSG} ${BATTLE} ${COMMENT} 0/0`],
    [
      "the branch down into If Win",
      down,
      3,
      `${MSG} 301/0 601/0 ${shift(BRANCH, 1)} 0/1 602/0 0/1 604/0 ${COMMENT} 0/0`,
    ],
    [
      "the choices up out of the branch",
      up,
      4,
      `${MSG} ${shift(CHOICES, -1)} 111/0 0/1 411/0 ${LOOP} 0/1 412/0 ${BATTLE} ${COMMENT} 0/0`,
    ],
    [
      "the choices down into the else part",
      down,
      4,
      `${MSG} 111/0 0/1 411/0 ${CHOICES} ${LOOP} 0/1 412/0 ${BATTLE} ${COMMENT} 0/0`,
    ],
    [
      "a script up out of its When",
      up,
      6,
      `${MSG} 111/0 355/1 655/1 102/1 402/1 0/2 402/1 0/2 403/1 0/2 404/1 0/1 411/0 ${LOOP} 0/1 412/0 ${BATTLE} ${COMMENT} 0/0`,
    ],
    [
      "a script down into the next When",
      down,
      6,
      `${MSG} 111/0 102/1 402/1 0/2 402/1 355/2 655/2 0/2 403/1 0/2 404/1 0/1 411/0 ${LOOP} 0/1 412/0 ${BATTLE} ${COMMENT} 0/0`,
    ],
    [
      "the loop up to the end of the then part",
      up,
      16,
      `${MSG} 111/0 ${CHOICES} ${LOOP} 0/1 411/0 0/1 412/0 ${BATTLE} ${COMMENT} 0/0`,
    ],
    [
      "the loop down out of the branch",
      down,
      16,
      `${MSG} 111/0 ${CHOICES} 0/1 411/0 0/1 412/0 ${shift(LOOP, -1)} ${BATTLE} ${COMMENT} 0/0`,
    ],
    [
      "the route command with its steps up out of the loop",
      up,
      17,
      `${MSG} 111/0 ${CHOICES} 0/1 411/0 205/1 505/1 505/1 112/1 113/2 0/2 413/1 0/1 412/0 ${BATTLE} ${COMMENT} 0/0`,
    ],
    [
      "the route command with its steps down over Break Loop",
      down,
      17,
      `${MSG} 111/0 ${CHOICES} 0/1 411/0 112/1 113/2 205/2 505/2 505/2 0/2 413/1 0/1 412/0 ${BATTLE} ${COMMENT} 0/0`,
    ],
    [
      "the battle up into the else part",
      up,
      25,
      `${MSG} 111/0 ${CHOICES} 0/1 411/0 ${LOOP} ${shift(BATTLE, 1)} 0/1 412/0 ${COMMENT} 0/0`,
    ],
    ["the comment up into If Escape", up, 31, `${MSG} ${BRANCH} 301/0 601/0 0/1 602/0 108/1 408/1 0/1 604/0 0/0`],
    ["the comment down onto the end", down, 31, undefined],
    ["a text line up within its run", up, 2, FIXTURE],
    ["a text line up over its message", up, 1, undefined],
    ["a text line down out of its run", down, 2, undefined],
    ["a comment line, alone in its run", up, 32, undefined],
    ["a route step", up, 18, undefined],
    ["a When", down, 5, undefined],
    ["an Else", up, 15, undefined],
    ["a body end", down, 14, undefined],
    ["the end command", up, 33, undefined],
    // Copies: a unit with all its lines; lines that never go alone are refused.
    [
      "a copy of the choices",
      duplicate,
      4,
      `${MSG} 111/0 ${CHOICES} ${CHOICES} 0/1 411/0 ${LOOP} 0/1 412/0 ${BATTLE} ${COMMENT} 0/0`,
    ],
    [
      "a copy of the route command",
      duplicate,
      17,
      FIXTURE.replace("205/2 505/2 505/2", "205/2 505/2 505/2 205/2 505/2 505/2"),
    ],
    ["a copy of a script line", duplicate, 7, FIXTURE.replace("655/2", "655/2 655/2")],
    ["a copy of a route step", duplicate, 18, undefined],
    ["a copy of an End Choice", duplicate, 13, undefined],
    ["a copy of If Win", duplicate, 26, undefined],
    // Deletions.
    ["deleting the branch takes its Else, bodies and End Branch", remove, 3, `${MSG} ${BATTLE} ${COMMENT} 0/0`],
    ["deleting the battle takes its branches", remove, 25, `${MSG} ${BRANCH} ${COMMENT} 0/0`],
    ["deleting the route command takes its steps", remove, 17, FIXTURE.replace("205/2 505/2 505/2 ", "")],
    ["deleting a text line", remove, 2, FIXTURE.replace(MSG, "101/0 401/0")],
    ["deleting a route step", remove, 19, undefined],
    ["deleting an End Branch", remove, 24, undefined],
    ["deleting a When Cancel", remove, 11, undefined],
    ["deleting the end command", remove, 33, undefined],
    // Insertions "above" a line: structural lines send it to the end of the body before them,
    // or above their block; continuation lines above their command.
    ["inserting above Else", insertWait, 15, FIXTURE.replace("404/1 0/1 411/0", "404/1 230/1 0/1 411/0")],
    ["inserting above End Branch", insertWait, 24, FIXTURE.replace("413/1 0/1 412/0", "413/1 230/1 0/1 412/0")],
    ["inserting above the first When", insertWait, 5, FIXTURE.replace("111/0 102/1", "111/0 230/1 102/1")],
    ["inserting above a later When", insertWait, 9, FIXTURE.replace("655/2 0/2 402/1", "655/2 230/2 0/2 402/1")],
    ["inserting above If Win", insertWait, 26, FIXTURE.replace("412/0 301/0", "412/0 230/0 301/0")],
    ["inserting above a route step", insertWait, 19, FIXTURE.replace("112/1 205/2", "112/1 230/2 205/2")],
    ["inserting above a text line", insertWait, 2, `230/0 ${FIXTURE}`],
    ["inserting above a body end", insertWait, 21, FIXTURE.replace("113/2 0/2", "113/2 230/2 0/2")],
    ["inserting at the end command", insertWait, 33, FIXTURE.replace("408/0 0/0", "408/0 230/0 0/0")],
  ])("%s", (_name, operation, index, expected) => {
    const lines = fixture();
    const result = operation(lines, index);
    expect(shape(result)).toBe(expected);
    if (result) expect(checkCommandList(result, "vxace")).toEqual([]);
    expect(shape(lines)).toBe(FIXTURE);
  });

  test("moves a text line's own text and copies share nothing with their originals", () => {
    const moved = moveLine(fixture(), 2, "up", "vxace")!;
    expect([moved[1].p, moved[2].p]).toEqual([["World"], ["Hello"]]);
    const lines = fixture();
    const copied = duplicateLine(lines, 17, "vxace")!;
    (copied[21].p as unknown[][])[0] = "changed" as never;
    expect((lines[18].p as unknown[])[0]).toEqual({ code: 1, parameters: [] });
    expect(copied[20].p).not.toBe(lines[17].p);
  });

  test("the line actions follow the roles", () => {
    const a = analyzeCommandList(fixture(), "vxace");
    const actions = (k: number) =>
      Object.entries(lineActions(a, k))
        .filter(([, on]) => on)
        .map(([name]) => name)
        .join(" ");
    expect(actions(0)).toBe("edit insertAbove duplicate moveDown remove");
    expect(actions(5)).toBe("edit insertAbove");
    expect(actions(7)).toBe("edit insertAbove duplicate remove");
    expect(actions(18)).toBe("edit insertAbove");
    expect(actions(31)).toBe("edit insertAbove duplicate moveUp remove");
    expect(actions(33)).toBe("");
  });

  test("broken lists: nothing adds a fault, and an orphan line can go", () => {
    const broken = normalizeCommandList([L(230, 0, 60), L(411, 0), L(230, 1, 60), L(0, 1), L(412, 0), L(230, 0, 30)]);
    const faults = checkCommandList(broken, "vxace").length;
    expect(moveLine(broken, 0, "down", "vxace")).toBeUndefined();
    expect(moveLine(broken, 5, "up", "vxace")).toBeUndefined();
    const cleaned = deleteLine(broken, 1, "vxace")!;
    expect(checkCommandList(cleaned, "vxace").length).toBeLessThan(faults);
    expect(shape(insertCommand(broken, 2, L(230, 0, 1), "vxace"))).toBe("230/0 411/0 230/1 230/1 0/1 412/0 230/0 0/0");
  });
});

describe("openers are inserted with their structure", () => {
  test.each<[string, EngineType, EventCommand, string]>([
    ["a branch with Else", "vxace", L(111, 0, 0, 1, 0), "111/1 0/2 411/1 0/2 412/1"],
    ["choices with a When each", "vxace", L(102, 0, ["Yes", "No"], 1), "102/1 402/1 0/2 402/1 0/2 404/1"],
    ["choices that cancel into a branch", "vx", L(102, 0, ["Yes"], 5), "102/1 402/1 0/2 403/1 0/2 404/1"],
    ["a loop", "xp", L(112, 0), "112/1 0/2 413/1"],
    ["a battle allowing escape", "vxace", L(301, 0, 0, 1, true, false), "301/1 601/1 0/2 602/1 0/2 604/1"],
    ["a battle allowing defeat on XP", "xp", L(301, 0, 1, false, true), "301/1 601/1 0/2 603/1 0/2 604/1"],
    ["a battle allowing neither", "vxace", L(301, 0, 0, 1, false, false), "301/1"],
    ["a message with its first text line", "vxace", L(101, 0, "", 0, 0, 2), "101/1 401/1"],
    ["an XP message, whose command holds the first line", "xp", L(101, 0, ""), "101/1"],
    ["scrolling text with its first line", "vx", L(105, 0, 2, false), "105/1 405/1"],
    ["XP's Button Input Processing", "xp", L(105, 0, 1), "105/1"],
    [
      "a route with a line per step",
      "vxace",
      L(205, 0, -1, {
        list: [
          { code: 1, parameters: [] },
          { code: 0, parameters: [] },
        ],
      }),
      "205/1 505/1",
    ],
    ["an XP route", "xp", L(209, 0, 0, { list: [{ code: 4 }, { code: 2 }, { code: 0 }] }), "209/1 509/1 509/1"],
    ["XP's fog tone", "xp", L(205, 0, { r: 0, g: 0, b: 0, a: 0 }, 60), "205/1"],
  ])("%s", (_name, engine, command, expected) => {
    const lines = normalizeCommandList([L(112, 0), L(0, 1), L(413, 0)]);
    const result = insertCommand(lines, 1, command, engine);
    expect(shape(result)).toBe(`112/0 ${expected} 0/1 413/0 0/0`);
    expect(checkCommandList(result, engine)).toEqual([]);
  });

  test("When lines carry their choice's index and text", () => {
    const result = insertCommand(normalizeCommandList([]), 0, L(102, 0, ["Yes", 7], 1), "vxace");
    expect(result.filter((line) => line.c === 402).map((line) => line.p)).toEqual([
      [0, "Yes"],
      [1, ""],
    ]);
  });
});

describe("editing a line", () => {
  const edit = (index: number, change: (p: unknown[]) => unknown[], engine: EngineType = "vxace") => {
    const lines = fixture();
    const p = change([...(lines[index].p as unknown[])]);
    const result = editLine(lines, index, { ...lines[index], p }, engine);
    expect(checkCommandList(result, engine)).toEqual([]);
    return { lines, result };
  };

  test("a new route rewrites its steps; the same route keeps them", () => {
    const steps = [
      { code: 16, parameters: [] },
      { code: 0, parameters: [] },
    ];
    const { result } = edit(17, (p) => [p[0], { ...(p[1] as object), list: steps }]);
    expect(shape(result)).toBe(FIXTURE.replace("205/2 505/2 505/2", "205/2 505/2"));
    expect(result[18].p).toEqual([{ code: 16, parameters: [] }]);
    expect(result[18].p).not.toBe(steps[0]);

    const kept = edit(17, (p) => [-1, p[1]]);
    expect(kept.result[18]).toBe(kept.lines[18]);
    expect(kept.result[17].p).toEqual([-1, (kept.lines[17].p as unknown[])[1]]);
  });

  test("choices and battles gain the branches their parameters call for, and lose none", () => {
    expect(shape(edit(4, () => [["A", "B", "C"], 5]).result)).toBe(FIXTURE.replace("0/2 403/1", "0/2 402/1 0/2 403/1"));
    expect(shape(edit(4, () => [["A"], 0]).result)).toBe(FIXTURE);
    expect(shape(edit(25, () => [0, 1, true, true]).result)).toBe(
      FIXTURE.replace("602/0 0/1 604/0", "602/0 0/1 603/0 0/1 604/0"),
    );
    const lines = normalizeCommandList([L(301, 0, 1, false, false)]);
    const result = editLine(lines, 0, L(301, 0, 1, true, false), "xp");
    expect(shape(result)).toBe("301/0 601/0 0/1 602/0 0/1 604/0 0/0");
  });
});
