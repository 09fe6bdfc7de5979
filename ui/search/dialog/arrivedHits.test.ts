import { describe, expect, it } from "vitest";
import type { SearchResult } from "../results/searchResult";
import { ArrivedHits } from "./arrivedHits";

const hit = (mapFile: string, n: number): SearchResult => ({
  id: `${mapFile}_${n}`,
  targetType: "map",
  mapFile,
  matchType: "command",
  description: "",
});

describe("ArrivedHits", () => {
  const fresh = () =>
    new ArrivedHits({
      count: 260,
      mapCounts: [
        ["Map001.yaml", 250],
        ["Map002.yaml", 10],
      ],
      firstMapHits: [hit("Map001.yaml", 0), hit("Map001.yaml", 1)],
      commonEventHits: [],
    });

  it.each<[string, [string, number, number][], [string, number, number][]]>([
    ["a run inside one part", [["Map001.yaml", 2, 20]], [["Map001.yaml", 0, 100]]],
    [
      "a run across parts, the last one short",
      [["Map001.yaml", 90, 260]],
      [
        ["Map001.yaml", 0, 100],
        ["Map001.yaml", 100, 200],
        ["Map001.yaml", 200, 250],
      ],
    ],
    [
      "runs of two maps",
      [
        ["Map001.yaml", 150, 151],
        ["Map002.yaml", 0, 10],
      ],
      [
        ["Map001.yaml", 100, 200],
        ["Map002.yaml", 0, 10],
      ],
    ],
    ["a map without hits", [["Map009.yaml", 0, 5]], []],
  ])("asks for whole parts: %s", (_, missing, asked) => {
    const arrived = fresh();
    const shape = (parts: ReturnType<ArrivedHits["ask"]>) => parts.map((p) => [p.fileName, p.from, p.to]);
    const toParts = (runs: [string, number, number][]) => runs.map(([fileName, from, to]) => ({ fileName, from, to }));
    expect(shape(arrived.ask(toParts(missing)))).toEqual(asked);
    expect(arrived.ask(toParts(missing))).toEqual([]);
  });

  it("keeps the first hits, places a part's hits, and asks again for a part that failed", () => {
    const arrived = fresh();
    expect(arrived.hit("Map001.yaml", 1)?.id).toBe("Map001.yaml_1");
    const [part] = arrived.ask([{ fileName: "Map001.yaml", from: 120, to: 121 }]);
    expect(arrived.hit("Map001.yaml", 120)).toBeUndefined();
    arrived.put(
      part,
      Array.from({ length: 100 }, (_, k) => hit("Map001.yaml", 100 + k)),
    );
    expect(arrived.hit("Map001.yaml", 120)?.id).toBe("Map001.yaml_120");
    expect(arrived.hit("Map001.yaml", 50)).toBeUndefined();
    const [failed] = arrived.ask([{ fileName: "Map001.yaml", from: 50, to: 51 }]);
    arrived.forget(failed);
    expect(arrived.ask([{ fileName: "Map001.yaml", from: 50, to: 51 }])).toEqual([failed]);
  });
});
