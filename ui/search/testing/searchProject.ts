// A generated project for the search's tests on each engine: maps listed out of id order (more
// than one batch for each of three workers), wide events and their ghosts, sounds, graphics and
// move routes, the common events, and a file of each problem the index reports; with the page's
// own index of it to compare a search source with.
import { expect } from "vitest";
import type { EngineType } from "../../foundation/model";
import { project } from "../../foundation/testing/fakeProject";
import { initialDialogState, type DialogState } from "../dialog/dialogState";
import { findResults } from "../finders/tabResults";
import { clearSearchIndexCache, loadSearchIndex } from "../indexing/loadSearchIndex";
import type { SearchIndex } from "../indexing/searchIndex";
import type { SearchSource } from "../indexing/searchSource";
import { commandDescriber } from "../results/commandContext";
import type { SearchResult } from "../results/searchResult";
import { taggedYaml, writeCommonEvents, writeMap } from "./replaceProject";
import { cmd, end, event, events, page } from "./tinyIndex";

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

export function writeProject(engine: EngineType): void {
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

export const listed = () => [
  ...MAP_IDS.map((id) => `Map${String(id).padStart(3, "0")}.yaml`),
  "Map050.yaml",
  "Map12.yaml",
  "Map012 copy.yaml",
];

export const QUERIES: [string, Partial<DialogState>][] = [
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

/** The page's index of the same project, as loaded without workers. */
export async function pageIndex(engine: EngineType, mapFiles = listed()): Promise<SearchIndex> {
  clearSearchIndexCache();
  return loadSearchIndex("/project", mapFiles, engine, true);
}

export async function expectSameHits(source: SearchSource, index: SearchIndex, change: Partial<DialogState>) {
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
