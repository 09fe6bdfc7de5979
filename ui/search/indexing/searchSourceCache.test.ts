import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../../foundation/host/services", async (original) => {
  const { fakeServices } = await import("../../foundation/testing/fakeProject");
  return { ...(await original<object>()), ...fakeServices };
});

// Each held source gets three fake workers of its own; the test sees every job sent to them.
const pool = vi.hoisted((): FakeIndexPool => ({ workers: true, jobs: [] }));
vi.mock("./readerPool", async (original) => {
  const actual = await original<typeof import("./readerPool")>();
  const { fakeIndexWorkers } = await import("../testing/fakeIndexWorkers");
  return { ...actual, indexWorkers: () => fakeIndexWorkers(actual.workerReaders, pool) };
});

import type { EngineType } from "../../foundation/model";
import { fakeServices, project, resetProject } from "../../foundation/testing/fakeProject";
import { initialDialogState } from "../dialog/dialogState";
import { commonEventsText, mapFileText, taggedYaml } from "../testing/replaceProject";
import { expectSameHits, listed, pageIndex, QUERIES, writeProject } from "../testing/searchProject";
import { replaceAssets } from "../replace/replaceRun";
import { cmd, end, event, events, page } from "../testing/tinyIndex";
import { askedPaths, holdValuesOf } from "../testing/valuesHeld";
import { keptDigestOf } from "./loadSearchIndex";
import type { FakeIndexPool } from "../testing/fakeIndexWorkers";
import { cachedSearchSource, forgetSearchSource, loadSearchSource, refreshSearchSource } from "./searchSourceCache";
import type { SearchSource } from "./searchSource";

const write = (name: string, text: string) => fakeServices.writeProjectFile("/project", `YAML/${name}`, text);

const newSwitchUse = (engine: EngineType, id: number) =>
  mapFileText(engine, { events: events(event(9, [page({ list: [cmd(121, [42, 42, 0]), end()] })])) }).replace(
    "id: 9",
    `id: ${id}`,
  );

/** A save of each kind of file the index reads, and what a search then shows of it. */
const SAVES: [string, (engine: EngineType) => Promise<unknown>, string, (source: SearchSource) => unknown][] = [
  ["a map", (engine) => write("Map019.yaml", newSwitchUse(engine, 9)), "YAML/Map019.yaml", () => undefined],
  ["a new map", (engine) => write("Map045.yaml", newSwitchUse(engine, 1)), "YAML/Map045.yaml", () => undefined],
  [
    "System.yaml",
    (engine) =>
      write("System.yaml", `--- ${taggedYaml(engine, { switches: [null, "Gate"], variables: [null] }, "system")}`),
    "YAML/System.yaml",
    (source) => expect(source.switches[1]).toBe("Gate"),
  ],
  [
    "MapInfos.yaml",
    (engine) => write("MapInfos.yaml", `---\n${taggedYaml(engine, { 19: { name: "Harbour" } }, "mapInfo{}")}`),
    "YAML/MapInfos.yaml",
    (source) => expect(source.maps.find((map) => map.mapId === 19)?.mapName).toBe("Harbour"),
  ],
  [
    "CommonEvents.yaml",
    (engine) =>
      write(
        "CommonEvents.yaml",
        commonEventsText(engine, [{ id: 1, name: "Alarm", trigger: 0, switch_id: 1, list: [cmd(121, [42, 42, 0])] }]),
      ),
    "YAML/CommonEvents.yaml",
    (source) => expect(source.commonEvents.map((common) => common.name)).toEqual(["Alarm"]),
  ],
];

const SWITCH_42 = { tab: "switches", selectedSwitch: 42 } as const;

beforeEach(() => {
  resetProject();
  forgetSearchSource();
  pool.jobs = [];
  vi.spyOn(console, "warn").mockImplementation(() => {});
});

afterEach(() => {
  vi.restoreAllMocks();
  forgetSearchSource();
  pool.workers = true;
  pool.stop = undefined;
});

describe.each(["xp", "vx", "vxace"] as EngineType[])("the kept search source, on %s", (engine) => {
  beforeEach(() => writeProject(engine));

  it.each(SAVES)("after a save of %s, reads that file again and searches it", async (_, save, path, shows) => {
    const first = await loadSearchSource("/project", listed(), engine);
    expect(cachedSearchSource("/project", engine)).toBe(first);
    await save(engine);
    expect(cachedSearchSource("/project", engine)).toBeNull();
    const reads = askedPaths().length;
    const source = await loadSearchSource("/project", listed(), engine);
    expect(askedPaths().slice(reads)).toEqual([path]);
    expect(cachedSearchSource("/project", engine)).toBe(source);
    shows(source);
    const added = project.files.has("YAML/Map045.yaml") ? ["Map045.yaml"] : [];
    const index = await pageIndex(engine, [...listed(), ...added]);
    expect(source.maps).toEqual(index.maps.map(({ fileName, mapId, mapName }) => ({ fileName, mapId, mapName })));
    expect(source.problems).toEqual(index.problems);
    for (const query of [SWITCH_42, { tab: "assets", assetQuery: "actor" } as const])
      await expectSameHits(source, index, query);
  });
});

/** The maps sent to the workers to be read, from the `from`th job on. */
const heldAgain = (from: number) =>
  pool.jobs
    .slice(from)
    .flatMap(({ job }) => ("shard" in job && "hold" in job.shard ? job.shard.hold.files.map((f) => f.fileName) : []));

const writeOf = (name: string) => `YAML/${name}`;

/**
 * A Replace All of an asset name over the held source, and the maps its refresh must read again
 * (the others are taken as the workers that wrote them hold them); `during` runs once the
 * replacement's write of a map has ended.
 */
const REPLACEMENTS: {
  name: string;
  failing?: string;
  during?: (engine: EngineType) => [string, () => Promise<unknown>];
  /** A worker that stops at its first write: its part, then every part, goes to the page. */
  stops?: true;
  reread?: string[];
}[] = [
  { name: "every map written is taken as written", reread: [] },
  { name: "a map whose write failed is read again", failing: "Map003.yaml", reread: ["Map003.yaml"] },
  {
    name: "a map the page wrote after the replacement's write is read again",
    during: (engine) => ["Map019.yaml", () => write("Map019.yaml", newSwitchUse(engine, 9))],
    reread: ["Map019.yaml"],
  },
  { name: "a worker that stops as it writes leaves the index to the page", stops: true },
];

describe.each(["xp", "vx", "vxace"] as EngineType[])("a Replace All over the kept source, on %s", (engine) => {
  beforeEach(() => {
    writeProject(engine);
    vi.spyOn(console, "error").mockImplementation(() => {});
  });

  it.each(REPLACEMENTS)("$name, and the source answers as a fresh load", async ({ failing, during, stops, reread }) => {
    if (stops) pool.stop = { worker: 1, on: (job) => "writeHeld" in job };
    const source = await loadSearchSource("/project", listed(), engine);
    const results = await source.allHits({ ...initialDialogState, tab: "assets", assetQuery: "actor" });
    if (failing) project.failWrites.add(writeOf(failing));
    const pageWrite = during?.(engine);
    const writeFile = fakeServices.writeProjectFile.getMockImplementation()!;
    const pageWrites: Promise<unknown>[] = [];
    fakeServices.writeProjectFile.mockImplementation(async (path, relativePath, content) => {
      await writeFile(path, relativePath, content);
      if (pageWrite && relativePath === writeOf(pageWrite[0]) && pageWrites.length === 0)
        pageWrites.push(pageWrite[1]());
    });
    const jobs = pool.jobs.length;
    const outcome = await replaceAssets("/project", results, "actor", "Hero", false, { engineType: engine });
    await Promise.all(pageWrites);
    fakeServices.writeProjectFile.mockImplementation(writeFile);
    expect(outcome.successCount).toBeGreaterThan(0);
    if (reread) expect(heldAgain(jobs)).toEqual(reread);
    const refreshed = await loadSearchSource("/project", listed(), engine);
    const index = await pageIndex(engine);
    expect(refreshed.maps).toEqual(index.maps.map(({ fileName, mapId, mapName }) => ({ fileName, mapId, mapName })));
    expect(refreshed.problems).toEqual(index.problems);
    const queries = [...QUERIES.map(([, query]) => query), { tab: "assets", assetQuery: "hero" } as const, SWITCH_42];
    for (const query of queries) await expectSameHits(refreshed, index, query);
  });
});

describe("the kept search source", () => {
  beforeEach(() => writeProject("vxace"));

  it("reads again a file whose write was under way while it loaded, and one written while it was read", async () => {
    let landed!: () => void;
    project.beforeWrite = () => new Promise((resolve) => (landed = resolve));
    const saving = write("Map019.yaml", newSwitchUse("vxace", 9));
    project.beforeWrite = async () => {};
    const release = holdValuesOf("YAML/Map021.yaml");
    const loading = loadSearchSource("/project", listed(), "vxace");
    await vi.waitFor(() => expect(askedPaths()).toContain("YAML/Map021.yaml"));
    await write("Map021.yaml", newSwitchUse("vxace", 3));
    landed();
    await saving;
    release();
    await loading;
    expect(cachedSearchSource("/project", "vxace")).toBeNull();
    const source = await loadSearchSource("/project", listed(), "vxace");
    const hits = await source.allHits({ ...initialDialogState, ...SWITCH_42 });
    expect(hits.map((hit) => hit.mapFile)).toEqual(["Map019.yaml", "Map021.yaml"]);
  });

  it("answers from the maps as they were while a written one is read again", async () => {
    const first = await loadSearchSource("/project", listed(), "vxace");
    const state = { ...initialDialogState, tab: "switches" as const, selectedSwitch: 7 };
    const before = await first.allHits(state);
    // Map019.yaml is read again at once, Map021.yaml (held by another worker) only later.
    await write("Map019.yaml", newSwitchUse("vxace", 9));
    await write("Map021.yaml", newSwitchUse("vxace", 9));
    const release = holdValuesOf("YAML/Map021.yaml");
    const reads = askedPaths().length;
    const refreshing = loadSearchSource("/project", listed(), "vxace");
    await vi.waitFor(() => expect(askedPaths().slice(reads)).toEqual(["YAML/Map019.yaml", "YAML/Map021.yaml"]));
    await new Promise((resolve) => setTimeout(resolve, 0));
    // Another query first, so that the next one searches the maps again.
    expect(await first.allHits({ ...state, selectedSwitch: 1 })).not.toEqual(before);
    expect(await first.allHits(state)).toEqual(before);
    release();
    const source = await refreshing;
    const files = (await source.allHits(state)).map((hit) => hit.mapFile);
    expect([files.includes("Map019.yaml"), files.includes("Map021.yaml")]).toEqual([false, false]);
  });

  it("reads the maps a replacement wrote again in batches, each into the worker that holds it", async () => {
    await loadSearchSource("/project", listed(), "vxace");
    const written = listed().slice(0, 18);
    for (const name of written) await write(name, newSwitchUse("vxace", 9));
    const calls = fakeServices.readProjectValues.mock.calls.length;
    const holds = pool.jobs.length;
    const source = await loadSearchSource("/project", listed(), "vxace");
    expect(fakeServices.readProjectValues.mock.calls.length - calls).toBeLessThanOrEqual(4);
    const heldBy = (name: string) =>
      pool.jobs.find(
        ({ job }) =>
          "shard" in job && "hold" in job.shard && job.shard.hold.files.some((entry) => entry.fileName === name),
      )!.worker;
    const again = pool.jobs.slice(holds).filter(({ job }) => "shard" in job && "hold" in job.shard);
    for (const { worker, job } of again)
      if ("shard" in job && "hold" in job.shard)
        for (const entry of job.shard.hold.files) expect(worker).toBe(heldBy(entry.fileName));
    expect((await source.query({ ...initialDialogState, ...SWITCH_42 }, 0)).mapCounts).toHaveLength(18);
  });

  it("keeps nothing of a project closed while it loads, and its workers drop what they hold", async () => {
    const release = holdValuesOf("YAML/Map021.yaml");
    const loading = loadSearchSource("/project", listed(), "vxace");
    await vi.waitFor(() => expect(askedPaths()).toContain("YAML/Map021.yaml"));
    forgetSearchSource();
    release();
    await loading;
    expect(cachedSearchSource("/project", "vxace")).toBeNull();
    expect(keptDigestOf("/project", "System.yaml")).toBeUndefined();
    const forgot = pool.jobs.filter(({ job }) => "shard" in job && "forget" in job.shard).map(({ worker }) => worker);
    expect(forgot.sort()).toEqual([0, 1, 2]);
  });

  it("is brought up to date by a replacement's refresh, and loaded afresh when forced", async () => {
    const first = await loadSearchSource("/project", listed(), "vxace");
    await write("Map019.yaml", newSwitchUse("vxace", 9));
    await refreshSearchSource("/project", "vxace", new Set());
    const refreshed = cachedSearchSource("/project", "vxace")!;
    expect(refreshed).not.toBe(first);
    expect((await refreshed.query({ ...initialDialogState, ...SWITCH_42 }, 5)).count).toBe(1);
    const forced = await loadSearchSource("/project", listed(), "vxace", true);
    expect(forced).not.toBe(refreshed);
    expect((await forced.query({ ...initialDialogState, ...SWITCH_42 }, 5)).count).toBe(1);
    // The source let go of drops what its workers held.
    expect(pool.jobs.filter(({ job }) => "shard" in job && "forget" in job.shard)).toHaveLength(3);
  });

  it("without workers follows the page's own index through the same saves", async () => {
    pool.workers = false;
    await loadSearchSource("/project", listed(), "vxace");
    await write("Map019.yaml", newSwitchUse("vxace", 9));
    const source = await loadSearchSource("/project", listed(), "vxace");
    expect((await source.query({ ...initialDialogState, ...SWITCH_42 }, 5)).mapCounts).toEqual([["Map019.yaml", 1]]);
  });
});
