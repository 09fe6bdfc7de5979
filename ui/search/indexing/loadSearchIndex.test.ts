import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../../foundation/host/services", async (original) => {
  const { fakeServices } = await import("../../foundation/testing/fakeProject");
  return { ...(await original<object>()), ...fakeServices };
});

// The page's thread takes the host's values in and reads the texts the host did not parse, or the
// readers read those files themselves (workers with the lent channel), their answers plain or
// deflated, or workers take the values in as well: the index must not tell which.
type ReadBy = "page" | "readers" | "deflated" | "workers";
const readers = vi.hoisted(() => ({ by: "page" as ReadBy }));
vi.mock("./readerPool", async (original) => {
  const actual = await original<typeof import("./readerPool")>();
  const { deflatedFileReaders, fileReadingReaders } = await import("../testing/fileReadingReaders");
  const { fakeWorkers } = await import("../testing/fakeWorkers");
  const { installValueReaders } = await import("../../foundation/host/values/valueReads");
  const workers = () => actual.workerReaders(fakeWorkers(3) as unknown as Worker[], true);
  const chosen = { readers: () => fileReadingReaders, deflated: () => deflatedFileReaders, workers };
  installValueReaders(actual.valueReadersOf(() => (readers.by === "workers" ? workers() : undefined)));
  return {
    ...actual,
    readersFor: (count: number) => (readers.by === "page" ? actual.readersFor(count) : chosen[readers.by]()),
  };
});

import { fakeServices, project, resetProject } from "../../foundation/testing/fakeProject";
import { findCommandUsages, findSwitchUsages, matchesParamCondition, type SearchIndex } from "../index";
import {
  cachedSearchIndex,
  clearSearchIndexCache,
  forgetSearchIndex,
  keptDigestOf,
  loadSearchIndex,
  refreshSearchIndex,
} from "./loadSearchIndex";
import { linksOf } from "./searchIndex";
import { askedPaths, holdValuesOf } from "../testing/valuesHeld";

const describeAsCode = (command: unknown) => `code ${(command as { c?: unknown }).c}`;

function mapText(events: string): string {
  return `--- !ruby/object:RPG::Map\nbgm: !ruby/object:RPG::BGM\n  name: Town\ndata: !ruby/object:Table\n  x: 1\n  y: 1\n  z: 1\n  data:\n    - '0001'\nevents:\n${events}`;
}

function eventText(id: number | string, list = "[]"): string {
  return `  ${id}: !ruby/object:RPG::Event\n    id: ${id}\n    name: EV${id}\n    x: 1\n    y: 2\n    pages:\n      - condition: {switch1_valid: true, switch1_id: 3}\n        list: ${list}\n`;
}

function files(entries: Record<string, string>): void {
  for (const [name, text] of Object.entries(entries)) project.files.set(`YAML/${name}`, text);
}

let warnings: unknown[][];

beforeEach(() => {
  resetProject();
  clearSearchIndexCache();
  warnings = [];
  vi.spyOn(console, "warn").mockImplementation((...args) => void warnings.push(args));
  files({
    "System.yaml": "--- !ruby/object:RPG::System\nswitches:\n- \n- Door\n- Lever\nvariables:\n- \n- Steps\n",
    "MapInfos.yaml": "---\n1: !ruby/object:RPG::MapInfo\n  name: Town\n2: !ruby/object:RPG::MapInfo\n  name: ''\n",
    "CommonEvents.yaml":
      "---\n- \n- !ruby/object:RPG::CommonEvent\n  id: 1\n  name: Heal\n  list: []\n- id: '2'\n  name: Bad\n- !ruby/object:RPG::CommonEvent\n  id: 3\n  list: broken\n",
  });
});

afterEach(() => {
  vi.restoreAllMocks();
  readers.by = "page";
});

const READ_BY: [string, ReadBy][] = [
  ["the page reads the texts", "page"],
  ["the readers read the files", "readers"],
  ["the readers read deflated answers", "deflated"],
  ["workers take the values in", "workers"],
];

describe.each(READ_BY)("loadSearchIndex, %s", (_, by) => {
  beforeEach(() => {
    readers.by = by;
  });

  it("reads every file, sorts the maps by id and records each file it could not use", async () => {
    files({
      "Map010.yaml": mapText(eventText(1)),
      "Map002.yaml": mapText(eventText(4)),
      "Map001.yaml": mapText(eventText(9) + eventText(2)),
      "Map1.yaml": mapText(eventText(5)),
      "Map012 copy.yaml": mapText(eventText(6)),
      "Map012 copy 2.yaml": mapText(eventText(6)),
      "Map003.yaml": "events: [unclosed\n",
      "Map005.yaml": "- a list\n",
      "Map006.yaml": "events:\n- not a mapping\n",
      "Map007.yaml": mapText(eventText(1) + "  2: !ruby/object:RPG::Event\n    id: '2'\n    pages: []\n"),
    });
    const listed = [
      "Map010.yaml",
      "Map002.yaml",
      "Map1.yaml",
      "Map001.yaml",
      "Map012 copy.yaml",
      "Map012 copy 2.yaml",
      "Map003.yaml",
      "Map004.yaml",
      "Map005.yaml",
      "Map006.yaml",
      "Map007.yaml",
    ];
    const index = await loadSearchIndex("/p", listed, "vxace");

    expect(index.maps.map((map) => [map.mapId, map.fileName, map.mapName, map.events.map((e) => e.id)])).toEqual([
      [1, "Map001.yaml", "Town", [2, 9]],
      [2, "Map002.yaml", "Map002", [4]],
      [6, "Map006.yaml", "Map006", []],
      [7, "Map007.yaml", "Map007", [1]],
      [10, "Map010.yaml", "Map010", [1]],
    ]);
    expect(index.maps[0]).toMatchObject({ bgm: { name: "Town" } });
    expect(index.maps[0]).not.toHaveProperty("data");
    expect(index.switches).toEqual([null, "Door", "Lever"]);
    expect(index.variables).toEqual([null, "Steps"]);
    expect(index.commonEvents).toEqual([
      { id: 1, name: "Heal", trigger: 0, switch_id: 0, list: [] },
      { id: 3, name: "", trigger: 0, switch_id: 0, list: [] },
    ]);
    expect(index.problems.map((problem) => [problem.fileName, problem.kind])).toEqual([
      ["CommonEvents.yaml", "incomplete"],
      ["Map012 copy.yaml", "misnamed"],
      ["Map012 copy 2.yaml", "misnamed"],
      ["Map1.yaml", "duplicate"],
      ["Map003.yaml", "unparsable"],
      ["Map004.yaml", "unreadable"],
      ["Map005.yaml", "unusable"],
      ["Map006.yaml", "incomplete"],
      ["Map007.yaml", "incomplete"],
    ]);
    expect(index.problems.find((problem) => problem.fileName === "Map004.yaml")?.error).toBe(
      "File does not exist: YAML/Map004.yaml",
    );
    expect(warnings.map((args) => args[0])).toEqual([
      "Could not load all of CommonEvents.yaml for search:",
      "Left out Map012 copy.yaml for search:",
      "Left out Map012 copy 2.yaml for search:",
      "Left out Map1.yaml for search:",
      "Could not load Map003.yaml for search:",
      "Could not load Map004.yaml for search:",
      "Could not load Map005.yaml for search:",
      "Could not load all of Map006.yaml for search:",
      "Could not load all of Map007.yaml for search:",
    ]);
  });

  it("reads the links of wide events, their ghosts and template copies", async () => {
    const comment = (text: string) => `[{c: 108, i: 0, p: ['${text}']}, {c: 0, i: 0, p: []}]`;
    files({
      "Map001.yaml": mapText(
        eventText(1, comment("@wide: 2,1")) +
          eventText(2, comment("@wide_ghost: master=1, offset=1,0")) +
          eventText(3) +
          eventText(4, comment("@template: 2,5")),
      ),
    });
    const index = await loadSearchIndex("/p", ["Map001.yaml"], "vxace");
    const map = index.maps[0];
    expect(map.events.map((event) => linksOf(map, event))).toEqual([
      { markers: [{ pageIndex: 0, lineIndex: 0, kind: "wide" }] },
      { markers: [{ pageIndex: 0, lineIndex: 0, kind: "ghost" }], ghost: { masterId: 1, offsetX: 1, offsetY: 0 } },
      { markers: [] },
      { markers: [{ pageIndex: 0, lineIndex: 0, kind: "template" }], template: { mapId: 2, eventId: 5 } },
    ]);
  });

  it("keeps the copy of a map the engine loads over other names of the same id", async () => {
    files({
      "Map001.yaml": mapText(eventText(1)),
      "Map01.yaml": mapText(eventText(2)),
      "Map0001.yaml": mapText(eventText(3)),
    });
    const index = await loadSearchIndex("/p", ["Map0001.yaml", "Map01.yaml", "Map001.yaml"], "vx");
    expect(index.maps.map((map) => map.fileName)).toEqual(["Map001.yaml"]);
    expect(index.problems.filter((problem) => problem.kind === "duplicate").map((problem) => problem.fileName)).toEqual(
      ["Map0001.yaml", "Map01.yaml"],
    );
  });

  it("leaves the lists empty and says why when System, MapInfos and CommonEvents cannot be used", async () => {
    files({ "System.yaml": "switches: 5\n", "MapInfos.yaml": "- 1\n", "Map001.yaml": mapText(eventText(1)) });
    project.files.delete("YAML/CommonEvents.yaml");
    const index = await loadSearchIndex("/p", ["Map001.yaml"], "xp");
    expect(index).toMatchObject({ switches: [], variables: [], mapInfos: {}, commonEvents: [] });
    expect(index.maps[0].mapName).toBe("Map001");
    expect(index.problems.map((problem) => [problem.fileName, problem.kind])).toEqual([
      ["System.yaml", "incomplete"],
      ["MapInfos.yaml", "unusable"],
      ["CommonEvents.yaml", "unreadable"],
    ]);
  });

  it("survives aliases, cycles, runaway aliasing, deep nesting and wrongly typed fields", async () => {
    const laughs = [
      "a: &a [x,x,x,x,x,x,x,x,x]",
      ..."bcdef".split("").map((k, n) => `${k}: &${k} [${Array(9).fill(`*${"abcde"[n]}`).join(",")}]`),
    ].join("\n");
    files({
      "Map001.yaml":
        "events:\n  1: &e\n    id: 1\n    pages:\n      - list:\n          - {c: 101, p: [*e]}\n          - {c: '121', p: [1, 9]}\n          - {c: 121.5, p: [1, 9]}\n          - {c: 121, p: {a: 1}}\n      - null\n      - {condition: 7, list: {c: 121}}\n  '2': {id: 2, pages: 9}\n",
      "Map002.yaml": `${laughs}\nevents: {}\n`,
      "Map003.yaml": `events: ${"[".repeat(5000)}${"]".repeat(5000)}\n`,
      "Map004.yaml":
        "events:\n  1: {id: 1, pages: [{condition: {switch1_valid: true, switch1_id: 3}, list: [{c: 121, p: [3, 3]}]}]}\n",
    });
    const index = await loadSearchIndex("/p", ["Map001.yaml", "Map002.yaml", "Map003.yaml", "Map004.yaml"], "vxace");
    expect(index.maps.map((map) => map.mapId)).toEqual([1, 4]);
    expect(index.problems.map((problem) => [problem.fileName, problem.kind])).toEqual([
      ["CommonEvents.yaml", "incomplete"],
      ["Map002.yaml", "unparsable"],
      ["Map003.yaml", "unparsable"],
    ]);
    const cyclic = findCommandUsages(index, 101, { paramConditions: [{ index: 0, value: "nothing" }] }, describeAsCode);
    expect(cyclic).toEqual([]);
    expect(matchesParamCondition(index.maps[0].events[0], "EV")).toBe(false);
    expect(findSwitchUsages(index, 3, describeAsCode).map((hit) => hit.id)).toEqual([
      "map_4_ev_1_p_0_cond1",
      "map_4_ev_1_p_0_cmd_0",
    ]);
    expect(findSwitchUsages(index, 9, describeAsCode)).toEqual([]);
  });
});

/** The paths the index asked the host's batch reads for, in order. */

describe("the cached index", () => {
  beforeEach(() => files({ "Map001.yaml": mapText(eventText(1)) }));

  it("is returned until forced, cleared, or asked for with another project or engine", async () => {
    const first = await loadSearchIndex("/p", ["Map001.yaml"], "vxace");
    // Changed by another program: not seen until forced.
    files({ "Map001.yaml": mapText(eventText(1) + eventText(2)) });
    expect(await loadSearchIndex("/p", ["Map001.yaml", "Map002.yaml"], "vxace")).toBe(first);

    const forced = await loadSearchIndex("/p", ["Map001.yaml"], "vxace", true);
    expect(forced).not.toBe(first);
    expect(forced.maps[0].events).toHaveLength(2);
    expect(await loadSearchIndex("/p", ["Map001.yaml"], "vxace")).toBe(forced);

    const xp = await loadSearchIndex("/p", ["Map001.yaml"], "xp");
    expect(xp).not.toBe(forced);
    expect(xp.engineType).toBe("xp");
    expect(await loadSearchIndex("/p", ["Map001.yaml"], "xp")).toBe(xp);

    const other = await loadSearchIndex("/q", ["Map001.yaml"], "xp");
    expect(other).not.toBe(xp);
    clearSearchIndexCache();
    expect(await loadSearchIndex("/q", ["Map001.yaml"], "xp")).not.toBe(other);
  });

  it("is brought up to date with a file the page wrote, read again alone", async () => {
    const first = await loadSearchIndex("/p", ["Map001.yaml"], "vxace");
    await fakeServices.writeProjectFile("/p", "YAML/Actors.yaml", "- \n");
    expect(cachedSearchIndex("/p", "vxace")).toBe(first);
    expect(await loadSearchIndex("/p", ["Map001.yaml"], "vxace")).toBe(first);
    await fakeServices.writeProjectFile("/p", "YAML/Map001.yaml", mapText(eventText(1) + eventText(2)));
    expect(cachedSearchIndex("/p", "vxace")).toBeNull();
    const reads = askedPaths().length;
    const second = await loadSearchIndex("/p", ["Map001.yaml"], "vxace");
    expect(second.maps[0].events).toHaveLength(2);
    expect(askedPaths().slice(reads)).toEqual(["YAML/Map001.yaml"]);
    expect(cachedSearchIndex("/p", "vxace")).toBe(second);
  });

  it("keeps nothing of a project closed while its index loads", async () => {
    const release = holdValuesOf("YAML/Map001.yaml");
    const loading = loadSearchIndex("/p", ["Map001.yaml"], "vxace");
    await vi.waitFor(() => expect(askedPaths()).toContain("YAML/Map001.yaml"));
    forgetSearchIndex();
    release();
    await loading;
    expect(cachedSearchIndex("/p", "vxace")).toBeNull();
    expect(keptDigestOf("/p", "Map001.yaml")).toBeUndefined();
  });

  it("is not taken from a load that began before the cache was cleared", async () => {
    const release = holdValuesOf("YAML/System.yaml");
    const stale = loadSearchIndex("/p", ["Map001.yaml"], "vxace");
    await vi.waitFor(() => expect(askedPaths()).toContain("YAML/Map001.yaml"));
    await Promise.resolve();
    // A replacement writes the map and clears the cache while that load still reads.
    files({ "Map001.yaml": mapText(eventText(1) + eventText(2)) });
    clearSearchIndexCache();
    release();
    expect((await stale).maps[0].events).toHaveLength(1);
    expect((await loadSearchIndex("/p", ["Map001.yaml"], "vxace")).maps[0].events).toHaveLength(2);

    // With nothing cached, a load while another runs shares its answer; of two forced loads
    // running at once the one that started last is kept.
    clearSearchIndexCache();
    const reads = askedPaths().length;
    const first = loadSearchIndex("/p", ["Map001.yaml"], "vxace");
    const waiting = loadSearchIndex("/p", ["Map001.yaml"], "vxace");
    expect(await waiting).toBe(await first);
    expect(askedPaths().length - reads).toBe(4);
    const started = loadSearchIndex("/p", ["Map001.yaml"], "vxace", true);
    const newer = loadSearchIndex("/p", ["Map001.yaml"], "vxace", true);
    await started;
    expect(await loadSearchIndex("/p", ["Map001.yaml"], "vxace")).toBe(await newer);
  });
});

describe("digests kept between loads", () => {
  function random(seed: number): () => number {
    let state = seed;
    return () => {
      state = (state * 1103515245 + 12345) & 0x7fffffff;
      return state / 0x7fffffff;
    };
  }

  /** An index as plain values, its links by position of their event. */
  function plainIndex(index: SearchIndex) {
    const { projectPath: _path, maps, ...rest } = index;
    void _path;
    return {
      ...rest,
      maps: maps.map((map) => ({
        ...map,
        links: [...map.links].map(([event, links]) => [map.events.indexOf(event), links]),
      })),
    };
  }

  /** The index a load with nothing kept gives for the files as they are now. */
  async function freshIndex(mapFiles: string[]): Promise<SearchIndex> {
    vi.resetModules();
    const fresh = await import("./loadSearchIndex");
    return fresh.loadSearchIndex("/p", mapFiles, "vxace", true);
  }

  const mapFiles = ["Map001.yaml", "Map002.yaml", "Map003.yaml", "Map004.yaml", "Map005.yaml"];

  // What can happen to a file between two loads: another text, the same text written again, the
  // same values in another layout (another fingerprint), a broken or a missing file.
  function edit(next: () => number, round: number): [string, string | undefined] {
    const file = [...mapFiles, "System.yaml", "MapInfos.yaml", "CommonEvents.yaml"][Math.floor(next() * 8)];
    const held = project.files.get(`YAML/${file}`);
    const roll = next();
    if (roll < 0.1) return [file, undefined];
    if (roll < 0.2) return [file, "events: [unclosed\n"];
    if (roll < 0.3 && held !== undefined) return [file, held];
    if (roll < 0.45 && held !== undefined) return [file, `${held}\n`];
    if (file === "System.yaml") return [file, `switches:\n- \n- Door ${round}\nvariables:\n- \n- Steps\n`];
    if (file === "MapInfos.yaml") return [file, `---\n1: !ruby/object:RPG::MapInfo\n  name: Town ${round}\n`];
    if (file === "CommonEvents.yaml")
      return [
        file,
        `---\n- \n- !ruby/object:RPG::CommonEvent\n  id: 1\n  name: Heal ${round}\n  switch_id: ${round}\n  list: []\n`,
      ];
    const events = Array.from({ length: 1 + Math.floor(next() * 3) }, (_, i) =>
      eventText(i + 1, `[{c: 121, i: 0, p: [${round}, ${round}, 0]}]`),
    );
    return [file, mapText(events.join(""))];
  }

  it.each(READ_BY)(
    "give the index a load with nothing kept gives, over random edits, rewrites and page writes; %s",
    async (_, by) => {
      readers.by = by;
      for (const file of mapFiles) files({ [file]: mapText(eventText(1)) });
      const next = random(7);
      for (let round = 1; round <= 20; round++) {
        const pageWrites = next() < 0.4;
        for (let n = 0; n < 3; n++) {
          const [file, text] = edit(next, round);
          // The page writes files but never deletes one.
          if (pageWrites) {
            if (text !== undefined) await fakeServices.writeProjectFile("/p", `YAML/${file}`, text);
          } else if (text === undefined) {
            project.files.delete(`YAML/${file}`);
          } else {
            project.files.set(`YAML/${file}`, text);
          }
        }
        // The page's own writes reach the cached index by a refresh, others by a forced load.
        let index: SearchIndex;
        if (pageWrites && cachedSearchIndex("/p", "vxace")) {
          await refreshSearchIndex("/p", "vxace", new Set());
          index = cachedSearchIndex("/p", "vxace")!;
        } else {
          index = await loadSearchIndex("/p", mapFiles, "vxace", true);
        }
        expect(plainIndex(index), `round ${round}`).toStrictEqual(plainIndex(await freshIndex(mapFiles)));
      }
    },
    30_000,
  );
});
