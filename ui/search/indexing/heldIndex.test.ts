import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../../foundation/host/services", async (original) => {
  const { fakeServices } = await import("../../foundation/testing/fakeProject");
  return { ...(await original<object>()), ...fakeServices };
});

const pool = vi.hoisted(() => ({ workers: true }));
vi.mock("./readerPool", async (original) => {
  const actual = await original<typeof import("./readerPool")>();
  const { fakeWorkers } = await import("../testing/fakeWorkers");
  const held = () => actual.workerReaders(fakeWorkers(3) as unknown as Worker[], true);
  return { ...actual, heldWorkers: () => (pool.workers ? held() : undefined) };
});

import { project, resetProject } from "../../foundation/testing/fakeProject";
import { initialDialogState, type DialogState } from "../dialog/dialogState";
import { findResults } from "../finders/tabResults";
import { commandDescriber } from "../results/commandContext";
import { loadHeldIndex } from "./heldIndex";
import { clearSearchIndexCache, loadSearchIndex } from "./loadSearchIndex";

const showText = (face: string, line: string) =>
  `[{code: 101, indent: 0, parameters: ['${face}', 2, 0, 2]}, {code: 401, indent: 0, parameters: ['${line}']}, {code: 121, indent: 0, parameters: [7, 7, 0]}, {code: 0, indent: 0, parameters: []}]`;

function eventText(id: number, list: string, graphic = "Actor1"): string {
  return (
    `  ${id}: !ruby/object:RPG::Event\n    id: ${id}\n    name: EV${id}\n    x: ${id}\n    y: 2\n    pages:\n` +
    `      - condition: {switch1_valid: true, switch1_id: 7, variable_valid: true, variable_id: 1}\n` +
    `        graphic: {character_name: ${graphic}, character_index: 0, direction: 2, pattern: 0}\n` +
    `        list: ${list}\n`
  );
}

const mapText = (bgm: string, events: string) =>
  `--- !ruby/object:RPG::Map\nbgm: !ruby/object:RPG::BGM\n  name: ${bgm}\ndata: !ruby/object:Table\n  x: 1\n  y: 1\n  z: 1\n  data:\n    - '0001'\nevents:\n${events}`;

beforeEach(() => {
  resetProject();
  clearSearchIndexCache();
  vi.spyOn(console, "warn").mockImplementation(() => {});
  project.files.set(
    "YAML/System.yaml",
    "--- !ruby/object:RPG::System\nswitches:\n- \n- Door\nvariables:\n- \n- Steps\n",
  );
  project.files.set(
    "YAML/CommonEvents.yaml",
    `---\n- \n- !ruby/object:RPG::CommonEvent\n  id: 1\n  name: Heal\n  trigger: 1\n  switch_id: 7\n  list: ${showText("Actor1", "common")}\n`,
  );
  const infos: string[] = [];
  // More maps than one batch, listed out of id order, so that several workers hold them.
  for (const id of [12, 3, 25, 1, 7, 19, 4, 30, 2, 11, 5, 21, 8, 16, 9, 14, 6, 27]) {
    const events = [1, 2, 3].map((n) => eventText(n, showText(n === 2 ? "Actor2" : "Actor1", `map ${id}`))).join("");
    project.files.set(`YAML/Map${String(id).padStart(3, "0")}.yaml`, mapText(id % 2 ? "Town" : "Actor1Theme", events));
    infos.push(`${id}: !ruby/object:RPG::MapInfo\n  name: Map ${id}\n`);
  }
  project.files.set("YAML/Map040.yaml", "--- []\n");
  project.files.set("YAML/MapInfos.yaml", `---\n${infos.join("")}`);
});

afterEach(() => {
  vi.restoreAllMocks();
  pool.workers = true;
});

const QUERIES: [string, Partial<DialogState>][] = [
  ["a switch", { tab: "switches", selectedSwitch: 7 }],
  ["a variable", { tab: "variables", selectedVariable: 1 }],
  [
    "a command with conditions",
    { tab: "commands", selectedCommand: 101, paramConditions: [{ index: 0, value: "actor1" }] },
  ],
  ["text lines", { tab: "commands", selectedCommand: 401 }],
  ["event names", { tab: "events", eventNameQuery: "EV2" }],
  ["an asset name", { tab: "assets", assetQuery: "actor" }],
  ["a switch in one map", { tab: "switches", selectedSwitch: 7, scope: 19 }],
];

const mapFiles = () =>
  [...project.files.keys()]
    .filter((path) => path.startsWith("YAML/Map") && path !== "YAML/MapInfos.yaml")
    .map((path) => path.slice(5));

describe.each([
  ["held on workers", true],
  ["without workers", false],
])("loadHeldIndex, %s", (_, workers) => {
  it.each(QUERIES)("finds %s as the index on the page does", async (_, change) => {
    pool.workers = workers;
    const files = mapFiles();
    const index = await loadSearchIndex("/project", files, "vxace", true);
    const held = await loadHeldIndex("/project", files, "vxace");
    const state = { ...initialDialogState, ...change };
    const expected = findResults(index, state, commandDescriber(index, files));
    expect(expected.length).toBeGreaterThan(0);
    expect(await held.find(state)).toEqual(expected);
    const first = await held.findFirst(state, 5);
    expect(first.count).toBe(expected.length);
    expect(first.first).toEqual(expected.slice(0, 5));
    const counts = new Map<string, number>();
    for (const hit of expected) if (hit.mapFile) counts.set(hit.mapFile, (counts.get(hit.mapFile) ?? 0) + 1);
    expect([...first.counts]).toEqual([...counts]);
    const [file, count] = [...counts].at(-1)!;
    const inFile = expected.filter((hit) => hit.mapFile === file);
    expect(await held.rows(file, 1, count)).toEqual(inFile.slice(1));
    expect(held.problems).toEqual(index.problems);
    expect(held.problems.map((problem) => problem.kind)).toContain("unusable");
    expect("commonEvents" in held).toBe(!workers);
    expect(held.maps.map((map) => map.fileName)).toEqual(index.maps.map((map) => map.fileName));
  });
});
