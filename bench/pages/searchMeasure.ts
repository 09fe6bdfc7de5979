// The search benchmark's measurements, run alike in Chromium and in the program's window: the
// floors (the conversion's unpack, reading the map files alone, JSON.parse of the index's own
// fields), the first load of the index and forced loads after it with their split, the finders'
// queries, and a Replace All of 5,000 command uses over every map and the common events.
import { listYamlFiles, readProjectFile, runRvpacker, writeProjectFile } from "../../ui/foundation/host";
import { mapFilesOf } from "../../ui/shell/projectLists";
import {
  commandDescriber,
  findAssetUsages,
  findCommandUsages,
  findMatchingCommandLists,
  findSwitchUsages,
  findVariableUsages,
  loadSearchIndex,
  replaceCommands,
  trimTrailingEnds,
  type LoadTimings,
  type ReplaceTimings,
  type SearchIndex,
} from "../../ui/search";

export const REPLACED_USES = 5000;

export interface LoadFigure {
  ms: number;
  timings: LoadTimings;
}

const timed = async <T>(run: () => Promise<T>): Promise<[number, T]> => {
  const start = performance.now();
  const result = await run();
  return [performance.now() - start, result];
};

async function load(projectPath: string, mapFiles: string[]): Promise<[LoadFigure, SearchIndex]> {
  const timings: LoadTimings = { readMs: 0, parseMs: 0, answerMs: 0, buildMs: 0, kept: 0 };
  const [ms, index] = await timed(() => loadSearchIndex(projectPath, mapFiles, "vxace", true, timings));
  return [{ ms, timings }, index];
}

function queryTimes(index: SearchIndex, mapFiles: string[], runs: number) {
  const describe = commandDescriber(index, mapFiles);
  const list = index.commonEvents[0].list;
  const conditions = [
    { index: 0, value: "actor1" },
    { index: 1, value: "2" },
  ];
  const queries: Record<string, () => unknown[]> = {
    "switch usages (switch 7)": () => findSwitchUsages(index, 7, describe),
    "variable usages (variable 1)": () => findVariableUsages(index, 1, describe),
    "Show Text with face Actor1 at index 2": () =>
      findCommandUsages(index, 101, { paramConditions: conditions }, describe),
    'asset name "actor", not exact': () => findAssetUsages(index, "actor"),
    [`structure of a ${trimTrailingEnds(list).length}-command list`]: () => findMatchingCommandLists(index, list, {}),
  };
  const results: Record<string, { times: number[]; hits: number }> = {};
  for (const [name, query] of Object.entries(queries)) {
    const times: number[] = [];
    let hits = 0;
    for (let run = 0; run < runs; run++) {
      const start = performance.now();
      hits = query().length;
      times.push(performance.now() - start);
    }
    results[name] = { times, hits };
  }
  return results;
}

/** Replaces `count` of the text lines (401) found, spread over every file that holds one. */
async function replaceAll(projectPath: string, mapFiles: string[], index: SearchIndex, count: number) {
  const hits = findCommandUsages(index, 401, null, commandDescriber(index, mapFiles));
  const every = hits.length / count;
  const targets = Array.from({ length: Math.min(count, hits.length) }, (_, i) => hits[Math.floor(i * every)]);
  const files = new Set(targets.map((hit) => hit.mapFile ?? "CommonEvents.yaml")).size;
  const replacement = { code: 401, parameters: ["A line the benchmark wrote"] };
  const timings: ReplaceTimings = {
    readMs: 0,
    locateMs: 0,
    changeMs: 0,
    writeMs: 0,
    refreshMs: 0,
    excerpts: 0,
    wholes: 0,
  };
  const [ms, outcome] = await timed(() =>
    replaceCommands(projectPath, targets, replacement, { engineType: "vxace", filter: null, index, timings }),
  );
  // What the dialog shows next: the index as the replacement left it.
  const [reloadMs, after] = await timed(() => loadSearchIndex(projectPath, mapFiles, "vxace"));
  const describe = commandDescriber(after, mapFiles);
  const found = findCommandUsages(after, 401, { paramConditions: [{ index: 0, value: "benchmark wrote" }] }, describe);
  return {
    ms,
    timings,
    reloadMs,
    targets: targets.length,
    files,
    changed: outcome.successCount,
    errors: outcome.errors.length,
    found: found.length,
  };
}

/** The heap in use after a collection, where the browser tells (Chromium with its switches). */
function heap(): number {
  (globalThis as { gc?: () => void }).gc?.();
  return (performance as Performance & { memory?: { usedJSHeapSize: number } }).memory?.usedJSHeapSize ?? NaN;
}

export async function measureSearch(projectPath: string, { loads = 5, runs = 7 } = {}) {
  const [unpackMs] = await timed(() => runRvpacker("unpack", projectPath));
  const mapFiles = mapFilesOf(await listYamlFiles(projectPath));
  const [readFloorMs, texts] = await timed(() =>
    Promise.all(mapFiles.map((file) => readProjectFile(projectPath, `YAML/${file}`))),
  );

  const before = heap();
  const [first, firstIndex] = await load(projectPath, mapFiles);
  const indexBytes = heap() - before;
  const forced: LoadFigure[] = [];
  let index = firstIndex;
  for (let run = 0; run < loads; run++) {
    const [figure, loaded] = await load(projectPath, mapFiles);
    forced.push(figure);
    index = loaded;
  }
  const fields = JSON.stringify({
    maps: index.maps.map(({ events, bgm, bgs, parallax_name }) => ({ events, bgm, bgs, parallax_name })),
    commonEvents: index.commonEvents,
    switches: index.switches,
    variables: index.variables,
    mapInfos: index.mapInfos,
  });
  const [jsonFloorMs] = await timed(async () => JSON.parse(fields));
  const queries = queryTimes(index, mapFiles, runs);
  const replace = await replaceAll(projectPath, mapFiles, index, REPLACED_USES);
  // The files written again as they were before, one after another as a replacement writes them.
  const [writeFloorMs] = await timed(async () => {
    for (let n = 0; n < mapFiles.length; n++) await writeProjectFile(projectPath, `YAML/${mapFiles[n]}`, texts[n]);
  });
  return {
    maps: index.maps.length,
    events: index.maps.reduce((sum, map) => sum + map.events.length, 0),
    problems: index.problems.length,
    unpackMs,
    indexBytes,
    readFloorMs,
    writeFloorMs,
    jsonFloorMs,
    jsonChars: fields.length,
    first,
    forced,
    queries,
    replace,
  };
}

export type SearchFigures = Awaited<ReturnType<typeof measureSearch>>;
