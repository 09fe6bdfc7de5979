import { describe, expect, it as test } from "vitest";
import type { EngineType } from "../../foundation/model";
import { checkCommandList, type FaultKind } from "./listStructure";
import { countFoldedCommands, findFoldRange, foldRanges } from "./folds";
import { L, fixture } from "./testFixture";

const END = L(0, 0);

describe("checkCommandList", () => {
  test.each(["xp", "vx", "vxace", "unknown"] as EngineType[])("finds the fixture well-formed on %s", (engine) => {
    expect(checkCommandList(fixture(), engine)).toEqual([]);
  });

  test("reads the long key form as the short one", () => {
    const long = fixture().map(({ c, i, p }) => ({ code: c, indent: i, parameters: p }));
    expect(checkCommandList(long, "vxace")).toEqual([]);
  });

  test.each<[string, EngineType, unknown[], [number, FaultKind][]]>([
    ["an empty list", "vxace", [], [[0, "noEndCommand"]]],
    ["a list without its end command", "vxace", [L(230, 0, 60)], [[1, "noEndCommand"]]],
    [
      "an end command at a deeper indent",
      "vxace",
      [L(230, 0, 60), L(0, 1)],
      [
        [1, "strayIndent"],
        [2, "noEndCommand"],
      ],
    ],
    ["a code-0 line that ends no body", "vxace", [L(0, 0), L(230, 0, 60), END], [[0, "strayEnd"]]],
    [
      "an orphan Else left by a deleted branch",
      "vxace",
      [L(230, 1, 60), L(0, 1), L(411, 0), L(230, 1, 60), L(0, 1), L(412, 0), END],
      [
        [0, "strayIndent"],
        [1, "strayIndent"],
        [2, "orphanLine"],
        [3, "strayIndent"],
        [4, "strayIndent"],
        [5, "orphanLine"],
      ],
    ],
    [
      "a branch without its End Branch",
      "vxace",
      [L(111, 0, 0, 1, 0), L(230, 1, 60), L(0, 1), L(230, 0, 60), END],
      [[0, "unclosedBlock"]],
    ],
    [
      "a body without its end line",
      "vxace",
      [L(111, 0, 0, 1, 0), L(230, 1, 60), L(412, 0), END],
      [[2, "missingBodyEnd"]],
    ],
    [
      "a loop running out with the list",
      "vxace",
      [L(112, 0), L(230, 1, 60)],
      [
        [0, "unclosedBlock"],
        [2, "missingBodyEnd"],
        [2, "noEndCommand"],
      ],
    ],
    ["a text line without its message", "vxace", [L(401, 0, "Hi"), END], [[0, "orphanLine"]]],
    [
      "a text line at another indent than its message",
      "vxace",
      [L(101, 0, "", 0, 0, 2), L(401, 1, "Hi"), END],
      [[1, "strayIndent"]],
    ],
    [
      "When Cancel before a When",
      "vxace",
      [L(102, 0, ["A"], 5), L(403, 0), L(0, 1), L(402, 0, 0, "A"), L(0, 1), L(404, 0), END],
      [
        [0, "unclosedBlock"],
        [3, "orphanLine"],
        [4, "strayIndent"],
        [5, "orphanLine"],
      ],
    ],
    [
      "an escape branch without If Win",
      "vxace",
      [L(301, 0, 0, 1, true, false), L(602, 0), L(0, 1), L(604, 0), END],
      [
        [0, "missingBattleBranches"],
        [1, "orphanLine"],
        [2, "strayIndent"],
        [3, "orphanLine"],
      ],
    ],
    [
      "a battle allowing defeat without its block (VX Ace reads the flags at 2 and 3)",
      "vxace",
      [L(301, 0, 0, 1, false, true), END],
      [[0, "missingBattleBranches"]],
    ],
    [
      "a battle allowing escape without its block (XP reads them at 1 and 2)",
      "xp",
      [L(301, 0, 1, true, false), END],
      [[0, "missingBattleBranches"]],
    ],
    [
      "a battle allowing neither, with or without its block",
      "vxace",
      [L(301, 0, 0, 1, false, false), L(301, 0, 0, 1, false, false), L(601, 0), L(0, 1), L(604, 0), END],
      [],
    ],
    ["route steps after a route command on VX Ace", "vxace", [L(205, 0, 0, {}), L(505, 0, { code: 1 }), END], []],
    [
      "route steps after Change Fog Tone on XP",
      "xp",
      [L(205, 0, {}, 60), L(509, 0, { code: 1 }), END],
      [[1, "orphanLine"]],
    ],
    ["scrolling text on XP (Button Input there has no lines)", "xp", [L(105, 0, 1), L(405, 0, "x"), END], []],
    ["unknown codes, texts for codes and indents", "vxace", [L(999, 0), { c: "x", i: "y", p: 3 }, END], []],
    [
      "items that are no command",
      "vxace",
      [null, 7, L(230, 0, 60), END],
      [
        [0, "notACommand"],
        [1, "notACommand"],
      ],
    ],
  ])("reports %s", (_name, engine, list, faults) => {
    expect(checkCommandList(list, engine).map((f) => [f.index, f.kind])).toEqual(faults);
  });

  test("walks deep nesting without running out of stack", () => {
    const depth = 20000;
    const list = [
      ...Array.from({ length: depth }, (_, d) => L(112, d)),
      ...Array.from({ length: depth }, (_, j) => [L(0, depth - j), L(413, depth - j - 1)]).flat(),
      END,
    ];
    expect(checkCommandList(list, "vxace")).toEqual([]);
  });
});

describe("fold ranges", () => {
  test("fold blocks, branches and deeper runs as the list reads", () => {
    const ends = foldRanges(fixture());
    const folds = [...ends].flatMap((end, k) => (end >= 0 ? [`${k}-${end}`] : []));
    // Branch through End Branch; choices through End Choice; each When through its body; Else
    // through End Branch; the loop; the battle's branches by their deeper bodies.
    expect(folds).toEqual(["3-24", "4-13", "5-8", "9-10", "11-12", "15-24", "16-22", "26-27", "28-29"]);
  });

  test.each<[string, unknown[], number, number | undefined]>([
    [
      "a When followed at once by the next has none",
      [L(102, 0, ["A", "B"], 0), L(402, 0, 0, "A"), L(402, 0, 1, "B"), L(404, 0), END],
      1,
      undefined,
    ],
    [
      "a branch whose End Branch comes after another line at its indent folds through the End Branch",
      [L(111, 0, 0, 1, 0), L(101, 1, "", 0, 0, 2), L(0, 1), L(121, 0, 1, 1, 0), L(412, 0), END],
      0,
      4,
    ],
    [
      "an Else whose End Branch comes after another line at its indent folds through the End Branch",
      [L(111, 0, 0, 1, 0), L(0, 1), L(411, 0), L(230, 1, 60), L(0, 1), L(230, 0, 60), L(412, 0), END],
      2,
      6,
    ],
    [
      "a When followed by another line at its indent runs to the line before the next When",
      [
        L(102, 0, ["A", "B"], 0),
        L(402, 0, 0, "A"),
        L(230, 1, 60),
        L(0, 1),
        L(230, 0, 60),
        L(402, 0, 1, "B"),
        L(404, 0),
        END,
      ],
      1,
      4,
    ],
    [
      "a branch without its End Branch folds its deeper run",
      [L(111, 0, 0, 1, 0), L(230, 1, 60), L(0, 1), L(230, 0, 60), END],
      0,
      2,
    ],
    [
      "an End Branch after a shallower line is not the branch's",
      [L(111, 1, 0, 1, 0), L(230, 2, 60), L(230, 0, 60), L(412, 1), END],
      0,
      1,
    ],
    ["a line over nothing deeper has none", [L(230, 0, 60), L(230, 0, 60), END], 0, undefined],
    ["the end command has none", [END], 0, undefined],
    ["a position outside the list has none", [END], 4, undefined],
  ])("%s", (_name, list, index, end) => {
    expect(findFoldRange(list, index)?.endIndex).toBe(end);
  });

  test("one pass gives what each line's own search gives", () => {
    for (const list of [fixture(), [L(111, 0, 0, 1, 0), L(411, 0), L(230, 1, 60), L(402, 1), L(0, 1), END]]) {
      const ends = foldRanges(list);
      list.forEach((_, k) => expect(findFoldRange(list, k)?.endIndex ?? -1).toBe(ends[k]));
    }
  });

  test("count the When lines and their commands but no closing or end line", () => {
    const choices = [
      L(102, 0, ["A", "B"], 0),
      L(402, 0, 0, "A"),
      L(230, 1, 60),
      L(0, 1),
      L(402, 0, 1, "B"),
      L(230, 1, 60),
      L(0, 1),
      L(404, 0),
      END,
    ];
    expect(countFoldedCommands(choices, 0, 7)).toBe(4);
    expect(countFoldedCommands(choices, 3, 3)).toBe(0);
    expect(countFoldedCommands(choices, 0, 99)).toBe(0);
  });
});
