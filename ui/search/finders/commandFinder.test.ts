import { describe, expect, it } from "vitest";
import { codeOf } from "../indexing/plainValues";
import type { SearchIndex } from "../indexing/searchIndex";
import { cmd, describeAsCode, end, event, events, ids, page, tinyIndex } from "../testing/tinyIndex";
import { containsText, findCommandUsages, matchesCommandFilter, matchesParamCondition } from "./commandFinder";
import { parameterLabel } from "./parameterLabels";

function cyclicList(): unknown[] {
  const list: unknown[] = ["a"];
  list.push(list);
  return list;
}

function cyclicMapping(): Record<string, unknown> {
  const mapping: Record<string, unknown> = { name: "loop" };
  mapping.self = mapping;
  return mapping;
}

function deepList(depth: number, leaf: unknown): unknown {
  let value: unknown = leaf;
  for (let i = 0; i < depth; i++) value = [value];
  return value;
}

describe("matchesParamCondition", () => {
  it.each([
    // 1: an empty condition does not restrict.
    [42, "   ", true],
    // 2: an absent parameter matches only the null words.
    [undefined, "null", true],
    [null, "NIL", true],
    [undefined, " undefined ", true],
    [undefined, "0", false],
    // 3: numbers compare as numbers when the text is one, else by their text.
    [1, "1", true],
    [10, "1", false],
    [1, "0x1", true],
    [1, "1.0", true],
    [1000, "1e3", true],
    [-5, "-5", true],
    [Infinity, "Infinity", true],
    [1, "one", false],
    // 4: booleans.
    [true, "true", true],
    [true, "1", true],
    [false, "0", true],
    [false, "FALSE", true],
    [false, "true", false],
    [true, "yes", false],
    // 5: texts contain the condition, ignoring case; nothing is a pattern.
    ["Castle gate", "castle", true],
    ["Castle gate", "castles", false],
    ["a(b", "(", true],
    ["ab", "(", false],
    ["a*b", "*", true],
    ["ab", ".*", false],
    ["C:\\path", "\\", true],
    ["cost $& more", "$&", true],
    // 6: lists: some item.
    [[1, 2], "2", true],
    [[[3]], "3", true],
    [[], "null", false],
    [[undefined], "null", true],
    [["Castle"], "castle", true],
    // 7: mappings through any value.
    [{ name: "Battle1", volume: 100 }, "battle", true],
    [{ name: "Battle1", volume: 100 }, "100", true],
    [{ name: "Battle1" }, "town", false],
  ])("%j with %j → %s", (value, condition, expected) => {
    expect(matchesParamCondition(value, condition)).toBe(expected);
  });

  it("ends on cycles and on deep nesting", () => {
    expect(matchesParamCondition(cyclicList(), "b")).toBe(false);
    expect(matchesParamCondition(cyclicList(), "a")).toBe(true);
    expect(matchesParamCondition(cyclicMapping(), "loop")).toBe(true);
    expect(matchesParamCondition(deepList(100_000, "x"), "x")).toBe(true);
    expect(matchesParamCondition(deepList(100_000, "x"), "y")).toBe(false);
  });
});

describe("containsText", () => {
  it.each([
    [null, "x", false],
    [undefined, "x", false],
    ["ABC", "b", true],
    [12, "2", true],
    [true, "tru", true],
    [false, "true", false],
    [["a", ["b", { c: "Deep" }]], "deep", true],
    [{ a: { b: 3 } }, "4", false],
  ])("%j contains %j → %s", (value, text, expected) => {
    expect(containsText(value, text)).toBe(expected);
  });

  it("ends on cycles and on deep nesting", () => {
    expect(containsText(cyclicMapping(), "nothing")).toBe(false);
    expect(containsText(deepList(100_000, { name: "Down here" }), "down")).toBe(true);
  });
});

describe("matchesCommandFilter", () => {
  it.each([
    [cmd(101, ["Actor1", 0]), 101, undefined, true],
    [cmd(101, ["Actor1", 0]), 102, undefined, false],
    [cmd("101", ["Actor1", 0]), 101, undefined, false],
    [{ code: 101, parameters: ["Actor1", 2] }, 101, { paramConditions: [{ index: 1, value: "2" }] }, true],
    [
      cmd(101, ["Actor1", 0]),
      101,
      {
        paramConditions: [
          { index: 0, value: "actor" },
          { index: 1, value: "0" },
        ],
      },
      true,
    ],
    [
      cmd(101, ["Actor1", 0]),
      101,
      {
        paramConditions: [
          { index: 0, value: "actor" },
          { index: 1, value: "1" },
        ],
      },
      false,
    ],
    [cmd(101, ["Actor1"]), 101, { paramConditions: [{ index: 3, value: "null" }] }, true],
    [cmd(101, ["Actor1"]), 101, { paramConditions: [{ index: 3, value: "2" }] }, false],
    [cmd(101, null as unknown as unknown[]), 101, { paramConditions: [{ index: 0, value: "x" }] }, false],
  ])("%j as %i with %j → %s", (command, code, filter, expected) => {
    expect(matchesCommandFilter(command, code, filter)).toBe(expected);
  });
});

describe("findCommandUsages", () => {
  const index = tinyIndex("vxace", {
    maps: [
      {
        id: 4,
        events: events(
          event(1, [
            page({
              list: [
                cmd(401, ["Castle gate"]),
                cmd(241, [{ name: "Battle1", volume: 100, pitch: 100 }]),
                cmd(401, ["Town"]),
                end(),
              ],
            }),
          ]),
        ),
      },
    ],
    commonEvents: [{ id: 3, name: "Tune", list: [cmd(241, ["Battle2"]), end()] }],
  });

  it("finds every command of the code, narrowed by its parameters", () => {
    expect(
      ids(findCommandUsages(index, 401, { paramConditions: [{ index: 0, value: "castle" }] }, describeAsCode)),
    ).toEqual(["map_4_ev_1_p_0_cmd_0"]);
    expect(
      ids(findCommandUsages(index, 241, { paramConditions: [{ index: 0, value: "battle" }] }, describeAsCode)),
    ).toEqual(["map_4_ev_1_p_0_cmd_1", "ce_3_cmd_0"]);
    expect(findCommandUsages(index, 241, null, describeAsCode)[1]).toEqual({
      id: "ce_3_cmd_0",
      targetType: "commonEvent",
      commonEventId: 3,
      commonEventName: "Tune",
      matchType: "command",
      lineIndex: 0,
      commandCode: 241,
      description: "code 241",
    });
  });
});

// A small deterministic generator, so that a failure can be run again.
function random(seed: number): () => number {
  let state = seed;
  return () => {
    state = (state * 1103515245 + 12345) & 0x7fffffff;
    return state / 0x7fffffff;
  };
}

const CODES = [0, 101, 108, 111, 121, 122, 401];

function randomIndex(seed: number): SearchIndex {
  const next = random(seed);
  const pick = <T>(list: readonly T[]) => list[Math.floor(next() * list.length)];
  const randomCommand = () => {
    const code = pick(CODES);
    const shape = next();
    if (shape < 0.1) return { code, parameters: [1] };
    if (shape < 0.15) return cmd(String(code), [1]);
    if (shape < 0.2) return "not a command";
    return cmd(code, [Math.floor(next() * 5)], Math.floor(next() * 3));
  };
  const list = () => Array.from({ length: Math.floor(next() * 6) }, randomCommand);
  const maps = Array.from({ length: 1 + Math.floor(next() * 3) }, (_, m) => ({
    id: m + 1,
    events: events(
      ...Array.from({ length: Math.floor(next() * 4) }, (_, e) =>
        event(
          e + 1,
          Array.from({ length: Math.floor(next() * 3) }, () => (next() < 0.1 ? null : page({ list: list() }))),
        ),
      ),
    ),
  }));
  const commonEvents = Array.from({ length: Math.floor(next() * 3) }, (_, c) => ({
    id: c + 1,
    name: "",
    list: list(),
  }));
  return tinyIndex("vxace", { maps, commonEvents });
}

/** The list a hit names, read afresh from the index. */
function listOfHit(index: SearchIndex, hit: ReturnType<typeof findCommandUsages>[number]): unknown[] {
  if (hit.targetType === "commonEvent")
    return index.commonEvents.find((c) => c.id === hit.commonEventId)!.list as unknown[];
  const event = index.maps.find((m) => m.mapId === hit.mapId)!.events.find((e) => e.id === hit.eventId)!;
  return (event.pages as { list: unknown[] }[])[hit.pageIndex!].list;
}

describe("findCommandUsages on random indexes", () => {
  it("gives exactly the commands of the code, each hit pointing at one", () => {
    for (let seed = 1; seed <= 200; seed++) {
      const index = randomIndex(seed);
      for (const code of CODES) {
        const hits = findCommandUsages(index, code, {}, describeAsCode);
        let expected = 0;
        for (const map of index.maps) {
          for (const e of map.events)
            for (const p of e.pages as unknown[])
              if (p) expected += (p as { list: unknown[] }).list.filter((c) => codeOf(c) === code).length;
        }
        for (const commonEvent of index.commonEvents)
          expected += commonEvent.list.filter((c) => codeOf(c) === code).length;
        expect(hits.length, `seed ${seed}, code ${code}`).toBe(expected);
        expect(new Set(ids(hits)).size).toBe(hits.length);
        for (const hit of hits) expect(codeOf(listOfHit(index, hit)[hit.lineIndex!]), `seed ${seed}`).toBe(code);
      }
    }
  });
});

describe("parameterLabel", () => {
  it.each([
    [101, 0, "vxace", "Face Name"],
    [101, 3, "vx", "Position"],
    [101, 0, "xp", "Text Line"],
    [101, 1, "xp", undefined],
    [126, 3, "xp", "Count"],
    [128, 0, "vxace", "Item/Weapon ID"],
    [122, 4, "vxace", "Operand Value"],
    [122, 5, "vxace", undefined],
    [250, 0, "unknown", "SE Audio"],
    [655, 0, "xp", "Script"],
    [999, 0, "vxace", undefined],
  ] as const)("%i at %i on %s → %s", (code, position, engine, expected) => {
    expect(parameterLabel(code, position, engine)).toBe(expected);
  });
});
