import { describe, expect, it } from "vitest";
import type { SearchEngine } from "../indexing/searchIndex";
import { cmd } from "../testing/tinyIndex";
import { commandSpots, keptListSpots } from "./assetPlaces";

// A command of every code, every parameter a name or a route naming one.
const route = { list: [{ code: 41, parameters: ["Step"] }] };
const command = (code: number) => cmd(code, [{ name: "Sound" }, route, "Two", "Three"]);

describe("the names kept of a command list", () => {
  it.each<SearchEngine>(["xp", "vx", "vxace"])("are every name %s reads in it, in order", (engine) => {
    const list = [...Array.from({ length: 1000 }, (_, code) => command(code)), cmd(101.5, ["Odd"]), { p: ["None"] }];
    const read: unknown[] = [];
    list.forEach((entry, line) =>
      commandSpots(entry, engine, (kind, name, step) => {
        // What a query can find: a text, not empty.
        if (typeof name === "string" && name !== "") read.push([line, kind.assetType, name, step]);
      }),
    );
    const kept = keptListSpots(list, engine);
    expect(kept.names.map((name, i) => [kept.lines[i], kept.kinds[i].assetType, name, kept.steps[i]])).toEqual(read);
    expect(read.length).toBeGreaterThan(0);
    expect(kept.lowerNames).toEqual(kept.names.map((name) => name.toLowerCase()));
  });
});
