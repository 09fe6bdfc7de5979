// The search index over the generated XP, VX and VX Ace projects as the conversion unpacks them
// (the test host's run_rvpacker), read through the page's fake services: maps sorted by id, names
// from MapInfos or the file, the files it could not use recorded, the cache keyed by project and
// engine, and the engine's own meaning of commands in the finders.
import { readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { setUpFixtureProjects } from "./fixtureProjects";
import { openTestPage } from "./harness";
import { searchDigest } from "./pages/searchDigest";

vi.mock("../ui/foundation/host/services", async (original) => {
  const { fakeServices } = await import("../ui/foundation/testing/fakeProject");
  return { ...(await original<object>()), ...fakeServices };
});

import { project, resetProject } from "../ui/foundation/testing/fakeProject";
import { mapFilesOf } from "../ui/shell/projectLists";
import {
  clearSearchIndexCache,
  findAssetUsages,
  findCommandUsages,
  findSwitchUsages,
  listKnownAssets,
  loadSearchIndex,
  type SearchIndex,
} from "../ui/search";

const ENGINES = ["xp", "vx", "vxace"] as const;
type Engine = (typeof ENGINES)[number];
const describeAsCode = (command: unknown) => `code ${(command as { c?: unknown }).c}`;
// The XP project gets copies of its Map002 as maps 10 to 19.
const original = <T extends { mapId?: number }>(hits: T[]) =>
  hits.filter((hit) => hit.mapId === undefined || hit.mapId < 10 || hit.mapId === 90);

const projects = setUpFixtureProjects("velk-search-e2e-", { host: "plain" });

/** A map in the converter's layout, about `megabytes` large through its Table rows, with one event. */
function largeMap(megabytes: number): string {
  const row =
    "    - " + Array.from({ length: 500 }, (_, i) => ((i * 7919) % 65536).toString(16).padStart(4, "0")).join(" ");
  const rows = Math.ceil((megabytes * 1e6) / (row.length + 1));
  return [
    "--- !ruby/object:RPG::Map",
    "data: !ruby/object:Table",
    "  x: 500",
    `  y: ${Math.ceil(rows / 3)}`,
    "  z: 3",
    "  data:",
    row.repeat(1) + ("\n" + row).repeat(rows - 1),
    "events:",
    "  1: !ruby/object:RPG::Event",
    "    id: 1",
    "    name: Far",
    "    x: 0",
    "    y: 0",
    "    pages:",
    "      - list:",
    "          - {c: 121, i: 0, p: [1, 1, 0]}",
    "height: 500",
    "width: 500",
    "",
  ].join("\n");
}

beforeAll(async () => {
  const { root, host: devhost } = projects;
  for (const engine of ENGINES) {
    const answer = await devhost.call("run_rvpacker", { action: "unpack", projectPath: join(root, engine) });
    expect(answer.status).toBe(200);
    const yaml = join(root, engine, "YAML");
    writeFileSync(join(yaml, "Map003.yaml"), "--- !ruby/object:RPG::Map\nevents: {1: [unclosed\n");
    writeFileSync(join(yaml, "Map002 copy.yaml"), readFileSync(join(yaml, "Map002.yaml")));
  }
  writeFileSync(join(root, "vxace", "YAML", "Map090.yaml"), largeMap(100));
  // Enough maps on XP that the page parses them on its workers.
  for (let id = 10; id < 20; id++)
    writeFileSync(join(root, "xp", "YAML", `Map0${id}.yaml`), readFileSync(join(root, "xp", "YAML", "Map002.yaml")));
}, 120_000);

/** The unpacked YAML folder in the fake project; answers the shell's map file list. */
function useProject(engine: Engine): { path: string; mapFiles: string[] } {
  resetProject();
  const folder = join(projects.root, engine, "YAML");
  const names = readdirSync(folder).sort();
  for (const name of names) project.files.set(`YAML/${name}`, readFileSync(join(folder, name), "utf8"));
  return { path: join(projects.root, engine), mapFiles: mapFilesOf(names) };
}

describe.each(ENGINES)("the search index of the %s project", (engine) => {
  let index: SearchIndex;
  let mapFiles: string[];

  beforeEach(async () => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    clearSearchIndexCache();
    const opened = useProject(engine);
    mapFiles = opened.mapFiles;
    index = await loadSearchIndex(opened.path, mapFiles, engine);
  });

  it("holds the maps by id with their names, and records the files it left out", () => {
    const names = { xp: "Town", vx: "Field", vxace: "Harbour" };
    expect(index.maps.map((map) => [map.mapId, map.mapName]).filter(([id]) => Number(id) < 10 || id === 90)).toEqual([
      [1, names[engine]],
      [2, "Map002"],
      [4, "Map004"],
      ...(engine === "vxace" ? [[90, "Map090"]] : []),
    ]);
    expect(index.maps[0].events.length).toBeGreaterThan(0);
    expect(index.maps.every((map) => !("data" in map))).toBe(true);
    // A copy of a map is no map: not listed, so not searched.
    expect(mapFiles).not.toContain("Map002 copy.yaml");
    expect(index.problems.map((problem) => [problem.fileName, problem.kind])).toEqual([["Map003.yaml", "unparsable"]]);
    expect(index.switches.length).toBeGreaterThan(1);
    expect(index.commonEvents.map((commonEvent) => commonEvent.id)).toEqual([1]);
  });

  it("is cached per project and engine", async () => {
    const path = join(projects.root, engine);
    expect(await loadSearchIndex(path, mapFiles, engine)).toBe(index);
    const forced = await loadSearchIndex(path, mapFiles, engine, true);
    expect(forced).not.toBe(index);
    expect(forced.maps.map((map) => map.mapId)).toEqual(index.maps.map((map) => map.mapId));
    const other = engine === "xp" ? "vxace" : "xp";
    expect((await loadSearchIndex(path, mapFiles, other)).engineType).toBe(other);
    expect(await loadSearchIndex(path, mapFiles, engine)).not.toBe(forced);
  });

  it("reads commands the way the engine numbers them", () => {
    const hits = (query: string) =>
      original(findAssetUsages(index, query)).map((hit) => [hit.id, hit.assetType, hit.assetName]);
    if (engine === "xp") {
      // Show Text holds dialogue ("I am the actor here"), not a face; 209 moves, 205 tints the fog.
      expect(hits("actor")).toEqual([]);
      // Event 5 is a ghost of the wide event 4: its copies give no hits of their own.
      expect(hits("002-fighter02")).toEqual([["map_2_ev_4_p_0_l_5_mr_0", "move_route_graphic", "002-Fighter02"]]);
      expect(hits("fighter03_b")).toEqual([
        ["map_2_ev_4_p_0_l_6_act_battler", "actor_battler_graphic", "003-Fighter03_b"],
      ]);
    } else {
      expect(hits("actor3")).toEqual([["map_2_ev_4_p_0_l_2_face", "face_graphic", "Actor3"]]);
      expect(hits("actor4").map((hit) => hit[0])).toEqual(["map_2_ev_4_p_0_l_5_mr_0"]);
    }
    expect(listKnownAssets(index).length).toBeGreaterThan(2);
  });

  it("gives the ghosts of wide events no hits of their own and marks the editor's marker comments", () => {
    const comments = original(findCommandUsages(index, 108, {}, describeAsCode)).map((hit) => [
      hit.id,
      hit.eventId,
      hit.ghostEventId,
      hit.markerComment,
    ]);
    expect(comments).toEqual([
      ["map_2_ev_4_p_0_cmd_0", 4, undefined, "wide"],
      ["map_2_ev_6_p_0_cmd_0", 6, undefined, "template"],
      ["map_4_ev_4_p_0_cmd_0", 4, undefined, "wide"],
      ["map_4_ev_9_p_0_cmd_0", 9, undefined, "template"],
    ]);
    const switches = findSwitchUsages(index, 1, describeAsCode);
    expect(switches.map((hit) => hit.id)).toEqual([
      ...(engine === "xp" ? ["map_1_ev_1_p_0_cmd_7"] : []),
      "map_2_ev_4_p_0_cmd_1",
      ...(engine === "vxace" ? ["map_90_ev_1_p_0_cmd_0"] : []),
      ...(engine === "xp" ? Array.from({ length: 10 }, (_, n) => `map_${n + 10}_ev_4_p_0_cmd_1`) : []),
      "ce_1_cond",
    ]);
    expect(switches.find((hit) => hit.id === "map_2_ev_4_p_0_cmd_1")).toMatchObject({
      eventId: 4,
      eventName: "Gate",
      eventX: 2,
      eventY: 3,
    });
    const theme = findAssetUsages(index, "theme", true).filter((hit) => hit.mapId === 4);
    expect(theme.map((hit) => [hit.id, hit.eventId, hit.template])).toEqual([
      ["map_4_ev_4_p_0_l_4_audio", 4, undefined],
      ["map_4_ev_9_p_0_l_4_audio", 9, { mapId: 1, eventId: 1 }],
    ]);
  });
});

describe("in Chromium, through the page's real services", () => {
  it.each(ENGINES)("%s: the index and every finder's answers are those of the test process", async (engine) => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    clearSearchIndexCache();
    const { path, mapFiles } = useProject(engine);
    const expected = searchDigest(await loadSearchIndex(path, mapFiles, engine), mapFiles);
    const page = await openTestPage(projects.host, "searchIndex");
    try {
      await page.evaluate((props) => window.__testPage!.mount(props), {
        projectPath: path,
        mapFiles,
        engineType: engine,
      });
      await page.waitForFunction(() => window.__testPage!.events.length > 1, null, { timeout: 60_000 });
      const [[what, digest], workers] = await page.evaluate(() => window.__testPage!.events);
      expect(what).toBe("digest");
      expect(digest).toEqual(expected);
      // Projects of a few maps are parsed on the page itself; the XP one has enough for workers.
      expect(workers).toEqual(["workers", engine === "xp"]);
    } finally {
      await page.close();
    }
  });
});
