import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../../foundation/host/services", async (original) => {
  const { fakeServices } = await import("../../foundation/testing/fakeProject");
  return { ...(await original<object>()), ...fakeServices };
});

// The held source's workers are fake ones (their jobs answered on this thread); one can be made
// to stop at a job of some kind, as a worker whose script fails.
const pool = vi.hoisted(() => ({
  workers: true,
  stop: undefined as { worker: number; on: (job: WorkerRequest) => boolean } | undefined,
}));
vi.mock("./readerPool", async (original) => {
  const actual = await original<typeof import("./readerPool")>();
  const { fakeWorkers } = await import("../testing/fakeWorkers");
  const indexWorkers = () => {
    if (!pool.workers) return undefined;
    const workers = fakeWorkers(3);
    if (pool.stop) workers[pool.stop.worker].stopOn = pool.stop.on;
    return actual.workerReaders(workers as unknown as Worker[], true) as unknown as IndexWorkers;
  };
  return { ...actual, indexWorkers };
});

import type { EngineType } from "../../foundation/model";
import { project, resetProject } from "../../foundation/testing/fakeProject";
import { initialDialogState, type DialogState } from "../dialog/dialogState";
import { listKnownAssets } from "../finders/assetFinder";
import { listCharacterGraphics } from "../finders/eventFinders";
import { findResults, scopedIndex } from "../finders/tabResults";
import { indexedCommandsOf } from "../replace/indexedCommands";
import { commandDescriber } from "../results/commandContext";
import type { SearchResult } from "../results/searchResult";
import { taggedYaml, writeCommonEvents, writeMap } from "../testing/replaceProject";
import { cmd, end, event, events, page } from "../testing/tinyIndex";
import { loadHeldSource } from "./heldSource";
import { clearSearchIndexCache, loadSearchIndex } from "./loadSearchIndex";
import type { IndexWorkers } from "./readerPool";
import type { SearchIndex } from "./searchIndex";
import type { SearchSource } from "./searchSource";
import type { WorkerRequest } from "./workerJobs";

const comment = (text: string) => cmd(108, [text]);
const step = (code: number, parameters: unknown[] = []) => ({ code, parameters });
const route = (name: string) => ({ repeat: false, skippable: false, list: [step(41, [name, 0, 2, 0]), step(0)] });

function showText(engine: EngineType, face: string, line: string) {
  return engine === "xp" ? [cmd(101, [line])] : [cmd(101, [face, 0, 0, 2]), cmd(401, [line])];
}

function mapEvents(engine: EngineType, id: number) {
  const list = [
    ...showText(engine, id % 3 ? "Actor1" : "Actor2", `map ${id}`),
    cmd(121, [7, 7, 0]),
    cmd(122, [1, 1, 0, 0, 5]),
    cmd(241, [{ name: "Town", volume: 100, pitch: 100 }]),
    end(),
  ];
  const graphic = (name: string) => ({ character_name: name, character_index: 0, direction: 2, pattern: 0 });
  const condition = { switch1_valid: true, switch1_id: 7, variable_valid: true, variable_id: 1 };
  return events(
    event(1, [page({ condition, graphic: graphic("Actor1"), list })]),
    event(2, [page({ graphic: graphic(`People${id % 4}`), move_route: route("Actor3"), list })], { name: `Gate${id}` }),
    // A wide event and its ghost: the master's hits stand for the copy.
    event(3, [page({ graphic: graphic("Door"), list: [comment("@wide: 2,1"), ...list] })], { x: 4, y: 4 }),
    event(4, [page({ graphic: graphic("Door"), list: [comment("@wide_ghost: master=3, offset=1,0"), ...list] })], {
      name: "EV003_ghost_1_0",
      x: 5,
      y: 4,
    }),
  );
}

// Maps listed out of id order, more than one batch to each of the three workers.
const MAP_IDS = [12, 3, 25, 1, 7, 19, 4, 30, 2, 11, 5, 21, 8, 16, 9, 14, 6, 27, 40, 33, 17, 22, 10, 13, 26];

function writeProject(engine: EngineType): void {
  project.files.set(
    "YAML/System.yaml",
    `--- ${taggedYaml(engine, { switches: [null, "Door", "", "", "", "", "", "Lever"], variables: [null, "Steps"] }, "system")}`,
  );
  const infos = Object.fromEntries(MAP_IDS.map((id) => [id, { name: id === 7 ? "" : `Map ${id}`, parent_id: 0 }]));
  project.files.set("YAML/MapInfos.yaml", `---\n${taggedYaml(engine, infos, "mapInfo{}")}`);
  writeCommonEvents(engine, [
    { id: 1, name: "Heal", trigger: 1, switch_id: 7, list: [...showText(engine, "Actor1", "common"), end()] },
    { id: 2, name: "Walk", trigger: 0, switch_id: 1, list: [cmd(117, [1]), cmd(122, [1, 1, 0, 0, 2]), end()] },
  ]);
  for (const id of MAP_IDS) {
    const bgm = { name: id % 2 ? "Town" : "Actor1Theme", volume: 100, pitch: 100 };
    writeMap(engine, id, { bgm, parallax_name: id % 5 ? "" : "ActorSky", events: mapEvents(engine, id) });
  }
  const file = (id: number) => `YAML/Map${String(id).padStart(3, "0")}.yaml`;
  // Not a map, events without a whole-number id, not YAML, and aliases the page reads itself.
  project.files.set(file(40), "--- []\n");
  project.files.set(file(33), project.files.get(file(33))!.replace(/\bid: 2\n/, "id: '2'\n"));
  project.files.set(file(22), "events: [unclosed\n");
  const aliased = project.files.get(file(17))!.replace("name: Gate17", "name: &gate Gate17") + "note: *gate\n";
  project.files.set(file(17), aliased);
  // A value no JSON carries.
  project.files.set(file(10), project.files.get(file(10))!.replaceAll("- 5\n", "- .nan\n"));
}

const listed = () => [
  ...MAP_IDS.map((id) => `Map${String(id).padStart(3, "0")}.yaml`),
  "Map050.yaml",
  "Map12.yaml",
  "Map012 copy.yaml",
];

const QUERIES: [string, Partial<DialogState>][] = [
  ["a switch", { tab: "switches", selectedSwitch: 7 }],
  ["a variable", { tab: "variables", selectedVariable: 1 }],
  ["a command", { tab: "commands", selectedCommand: 101 }],
  [
    "a command with a condition",
    { tab: "commands", selectedCommand: 121, paramConditions: [{ index: 0, value: "7" }] },
  ],
  ["event names", { tab: "events", eventNameQuery: "Gate" }],
  ["character graphics", { tab: "events", graphicQuery: "people" }],
  ["an asset name", { tab: "assets", assetQuery: "actor" }],
  ["a switch in one map", { tab: "switches", selectedSwitch: 7, scope: 19 }],
  ["nothing", { tab: "assets", assetQuery: "nowhere" }],
];

const ENGINES: EngineType[] = ["xp", "vx", "vxace"];

/** The page's index of the same project, as loaded without workers. */
async function pageIndex(engine: EngineType): Promise<SearchIndex> {
  clearSearchIndexCache();
  return loadSearchIndex("/project", listed(), engine, true);
}

async function expectSameHits(source: SearchSource, index: SearchIndex, change: Partial<DialogState>) {
  const state = { ...initialDialogState, ...change };
  const expected = findResults(index, state, commandDescriber(index, listed()));
  const mapHits = expected.filter((hit) => hit.targetType === "map");
  const byFile = new Map<string, SearchResult[]>();
  for (const hit of mapHits) byFile.set(hit.mapFile!, [...(byFile.get(hit.mapFile!) ?? []), hit]);

  expect(await source.allHits(state)).toEqual(expected);
  const query = await source.query(state, 7);
  expect(query.count).toBe(expected.length);
  expect(query.mapCounts).toEqual([...byFile].map(([file, hits]) => [file, hits.length]));
  expect(query.firstMapHits).toEqual(mapHits.slice(0, 7));
  expect(query.commonEventHits).toEqual(expected.filter((hit) => hit.targetType === "commonEvent"));
  for (const [file, hits] of byFile) {
    expect(await source.mapHits(state, file, 1, hits.length)).toEqual(hits.slice(1));
    expect(await source.mapHits(state, file, -2, 2)).toEqual(hits.slice(0, 2));
  }
  return expected;
}

let warnings: unknown[][];

beforeEach(() => {
  resetProject();
  clearSearchIndexCache();
  warnings = [];
  vi.spyOn(console, "warn").mockImplementation((...args) => void warnings.push(args));
});

afterEach(() => {
  vi.restoreAllMocks();
  pool.workers = true;
  pool.stop = undefined;
});

describe.each(ENGINES)("the source held on workers, on %s", (engine) => {
  beforeEach(() => writeProject(engine));

  it("lists the maps, names and problems the page's index lists", async () => {
    const index = await pageIndex(engine);
    const pageWarnings = warnings.splice(0);
    const source = await loadHeldSource("/project", listed(), engine);
    expect(source.maps).toEqual(index.maps.map(({ fileName, mapId, mapName }) => ({ fileName, mapId, mapName })));
    expect(source.maps.map((map) => map.mapId)).toContain(17);
    expect(source.problems).toEqual(index.problems);
    expect(source.problems.map((problem) => problem.kind).sort()).toEqual([
      "duplicate",
      "incomplete",
      "misnamed",
      "unparsable",
      "unreadable",
      "unusable",
    ]);
    expect(warnings).toEqual(pageWarnings);
    expect([source.switches, source.variables, source.mapInfos]).toEqual([
      index.switches,
      index.variables,
      index.mapInfos,
    ]);
    expect(source.commonEvents).toEqual(index.commonEvents);
  });

  it.each(QUERIES)("finds %s as the page's index does", async (_, change) => {
    const index = await pageIndex(engine);
    const source = await loadHeldSource("/project", listed(), engine);
    await expectSameHits(source, index, change);
  });

  it("describes a command whose value no JSON carries as the page does", async () => {
    const index = await pageIndex(engine);
    const source = await loadHeldSource("/project", listed(), engine);
    const hits = await expectSameHits(source, index, { tab: "variables", selectedVariable: 1 });
    expect(
      hits.filter((hit) => hit.mapFile === "Map010.yaml" && hit.description.includes("NaN")).length,
    ).toBeGreaterThan(0);
  });

  it("lists graphics and asset names and gives the indexed commands as the page's index does", async () => {
    const index = await pageIndex(engine);
    const source = await loadHeldSource("/project", listed(), engine);
    for (const scope of ["all", 19, 99] as const) {
      expect(await source.characterGraphics(scope)).toEqual(listCharacterGraphics(scopedIndex(index, scope)));
      expect(await source.knownAssets(scope)).toEqual(listKnownAssets(scopedIndex(index, scope)));
    }
    const state = { ...initialDialogState, tab: "switches" as const, selectedSwitch: 7 };
    const hits = findResults(index, state, commandDescriber(index, listed()));
    for (const file of ["Map019.yaml", "Map017.yaml", "CommonEvents.yaml"]) {
      const results = hits.filter((hit) => (hit.mapFile ?? "CommonEvents.yaml") === file);
      expect(results.length).toBeGreaterThan(0);
      expect(await source.indexedCommands(file, results)).toEqual(indexedCommandsOf(index)(file, results));
    }
  });
});

const ANY_QUERY = QUERIES.slice(0, 7);
const shardJob = (kind: string) => (job: WorkerRequest) => "shard" in job && kind in job.shard;

const STOPS: [string, number, (job: WorkerRequest) => boolean][] = [
  ["stops while it takes its maps in", 1, shardJob("hold")],
  ["stops when it is told its maps' order", 2, shardJob("context")],
  ["stops during a query", 0, shardJob("query")],
  ["stops when the rows are asked", 2, shardJob("rows")],
];

describe("a worker that stops", () => {
  it.each(STOPS)("%s: its maps are held on the page and the answers stay the same", async (_, worker, on) => {
    writeProject("vxace");
    const index = await pageIndex("vxace");
    pool.stop = { worker, on };
    const source = await loadHeldSource("/project", listed(), "vxace");
    expect(source.problems).toEqual(index.problems);
    for (const [, change] of ANY_QUERY) await expectSameHits(source, index, change);
    expect(await source.knownAssets("all")).toEqual(listKnownAssets(index));
  });
});

describe("without workers", () => {
  it("the page holds the whole index and answers the same", async () => {
    writeProject("vx");
    const index = await pageIndex("vx");
    pool.workers = false;
    const source = await loadHeldSource("/project", listed(), "vx");
    expect(source.problems).toEqual(index.problems);
    for (const [, change] of ANY_QUERY) await expectSameHits(source, index, change);
  });
});
