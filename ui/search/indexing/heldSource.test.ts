import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../../foundation/host/services", async (original) => {
  const { fakeServices } = await import("../../foundation/testing/fakeProject");
  return { ...(await original<object>()), ...fakeServices };
});

// The held source's workers are fake ones (their jobs answered on this thread); one can be made
// to stop at a job of some kind, as a worker whose script fails.
const pool = vi.hoisted((): FakeIndexPool => ({ workers: true, jobs: [] }));
vi.mock("./readerPool", async (original) => {
  const actual = await original<typeof import("./readerPool")>();
  const { fakeIndexWorkers } = await import("../testing/fakeIndexWorkers");
  return { ...actual, indexWorkers: () => fakeIndexWorkers(actual.workerReaders, pool) };
});

import { listKnownAssets } from "../finders/assetFinder";
import { listCharacterGraphics } from "../finders/eventFinders";
import { findResults, scopedIndex } from "../finders/tabResults";
import { indexedCommandsOf } from "../replace/indexedCommands";
import { commandDescriber } from "../results/commandContext";
import type { EngineType } from "../../foundation/model";
import { resetProject } from "../../foundation/testing/fakeProject";
import { initialDialogState } from "../dialog/dialogState";
import { expectSameHits, listed, pageIndex, QUERIES, writeProject } from "../testing/searchProject";
import { loadHeldSource } from "./heldSource";
import { clearSearchIndexCache } from "./loadSearchIndex";
import type { FakeIndexPool } from "../testing/fakeIndexWorkers";
import type { WorkerRequest } from "./workerJobs";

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

describe.each(["xp", "vx", "vxace"] as EngineType[])("the source held on workers, on %s", (engine) => {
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
