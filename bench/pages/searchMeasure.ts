// The search benchmark's measurements, run alike in Chromium and in the program's window: the
// floors (the conversion's unpack, reading the map files alone, JSON.parse of the index's own
// fields), the first load of the search source and forced loads after it with their split, the
// queries as the dialog asks them of its source, and a Replace All of 5,000 command uses over
// every map and the common events. The source is the one the dialog uses: held on the reading
// workers, whose maps never cross to the page.
import { listYamlFiles, readProjectFile, runRvpacker, writeProjectFile } from "../../ui/foundation/host";
import { mapFilesOf } from "../../ui/shell/projectLists";
import { initialDialogState, type DialogState } from "../../ui/search/dialog/dialogState";
import {
  forgetSearchSource,
  loadSearchIndex,
  loadSearchSource,
  replaceCommands,
  trimTrailingEnds,
  type LoadTimings,
  type ReplaceTimings,
  type SearchResult,
  type SearchSource,
} from "../../ui/search";
import { loadHeldSource, type LoadedSource } from "../../ui/search/indexing/heldSource";

export const REPLACED_USES = 5000;
/** The small Replace All a game maker makes: one name's uses over a few dozen maps. */
export const SMALL_REPLACE = { uses: 101, files: 47 };

export interface LoadFigure {
  ms: number;
  timings: LoadTimings;
}

const timed = async <T>(run: () => Promise<T>): Promise<[number, T]> => {
  const start = performance.now();
  const result = await run();
  return [performance.now() - start, result];
};

async function load(projectPath: string, mapFiles: string[]): Promise<[LoadFigure, LoadedSource]> {
  const timings: LoadTimings = { readMs: 0, parseMs: 0, answerMs: 0, buildMs: 0, kept: 0 };
  const [ms, source] = await timed(() => loadHeldSource(projectPath, mapFiles, "vxace", { force: true, timings }));
  return [{ ms, timings }, source];
}

const stateOf = (fields: Partial<DialogState>): DialogState => ({ ...initialDialogState, ...fields });

/** A query with no hits, asked between timed ones: the workers keep their last query's hits. */
const OTHER_QUERY = stateOf({ tab: "switches", selectedSwitch: 9999 });

/** How many maps' hits the dialog asks to come with an answer. */
const FIRST_HITS = 200;

/** Each query as the dialog asks it of its source: the counts and the first hits. */
async function queryTimes(source: SearchSource, runs: number) {
  const list = source.commonEvents[0].list;
  const paramConditions = [
    { index: 0, value: "actor1" },
    { index: 1, value: "2" },
  ];
  const queries: Record<string, Partial<DialogState>> = {
    "switch usages (switch 7)": { tab: "switches", selectedSwitch: 7 },
    "variable usages (variable 1)": { tab: "variables", selectedVariable: 1 },
    "Show Text with face Actor1 at index 2": { tab: "commands", selectedCommand: 101, paramConditions },
    'asset name "actor", not exact': { tab: "assets", assetQuery: "actor" },
    [`structure of a ${trimTrailingEnds(list).length}-command list`]: {
      tab: "events",
      commandListQuery: { name: "", list, source: {} },
    },
  };
  const results: Record<string, { times: number[]; hits: number }> = {};
  for (const [name, fields] of Object.entries(queries)) {
    const state = stateOf(fields);
    const times: number[] = [];
    let hits = 0;
    for (let run = 0; run < runs; run++) {
      await source.query(OTHER_QUERY, FIRST_HITS);
      const start = performance.now();
      hits = (await source.query(state, FIRST_HITS)).count;
      times.push(performance.now() - start);
    }
    results[name] = { times, hits };
  }
  return results;
}

/** Writes the files back as they are now, twelve at once as a replacement writes them. */
async function writeFloor(projectPath: string, files: string[]): Promise<number> {
  const texts = await Promise.all(files.map((file) => readProjectFile(projectPath, `YAML/${file}`)));
  let next = 0;
  const lane = async () => {
    while (next < files.length) {
      const n = next++;
      await writeProjectFile(projectPath, `YAML/${files[n]}`, texts[n]);
    }
  };
  const [ms] = await timed(() => Promise.all(Array.from({ length: 12 }, lane)));
  return ms;
}

/**
 * Replaces `count` of the text lines (401) found, spread evenly over at most `fileCount` files
 * that hold one, beside writing the same files back alone.
 */
async function replaceAll(projectPath: string, mapFiles: string[], count: number, fileCount: number) {
  const source = await loadSearchSource(projectPath, mapFiles, "vxace");
  const hits = await source.allHits(stateOf({ tab: "commands", selectedCommand: 401 }));
  const byFile = new Map<string, SearchResult[]>();
  for (const hit of hits) {
    const file = hit.mapFile ?? "CommonEvents.yaml";
    if (!byFile.has(file) && byFile.size >= fileCount) continue;
    byFile.set(file, [...(byFile.get(file) ?? []), hit]);
  }
  const pool = [...byFile.values()];
  const targets: SearchResult[] = [];
  for (let round = 0; targets.length < count && pool.some((group) => group.length > round); round++)
    for (const group of pool) if (group.length > round && targets.length < count) targets.push(group[round]);
  const files = [...new Set(targets.map((hit) => hit.mapFile ?? "CommonEvents.yaml"))];
  const replacement = { code: 401, parameters: [`A line the benchmark wrote ${count}`] };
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
    replaceCommands(projectPath, targets, replacement, {
      engineType: "vxace",
      filter: null,
      indexedCommands: (file, results) => source.indexedCommands(file, results),
      timings,
    }),
  );
  // What the dialog shows next: the source as the replacement left it.
  const [reloadMs, after] = await timed(() => loadSearchSource(projectPath, mapFiles, "vxace"));
  const wrote = [{ index: 0, value: `benchmark wrote ${count}` }];
  const found = await after.query(stateOf({ tab: "commands", selectedCommand: 401, paramConditions: wrote }), 0);
  return {
    ms,
    timings,
    reloadMs,
    writeFloorMs: await writeFloor(projectPath, files),
    targets: targets.length,
    files: files.length,
    changed: outcome.successCount,
    errors: outcome.errors.length,
    found: found.count,
  };
}

/** A map saved by the page, then the next search: the source brought up to date and a query run. */
async function saveThenSearch(projectPath: string, mapFiles: string[]) {
  const file = mapFiles[Math.floor(mapFiles.length / 2)];
  const text = await readProjectFile(projectPath, `YAML/${file}`);
  const saved = text.replace(/switch1_id: \d+/, "switch1_id: 4999");
  await writeProjectFile(projectPath, `YAML/${file}`, saved);
  const [ms, hits] = await timed(async () => {
    const source = await loadSearchSource(projectPath, mapFiles, "vxace");
    return (await source.query(stateOf({ tab: "switches", selectedSwitch: 4999 }), FIRST_HITS)).count;
  });
  const [readMs] = await timed(() => readProjectFile(projectPath, `YAML/${file}`));
  return { ms, readMs, found: hits > 0 && saved !== text };
}

/** The heap in use after a collection, where the browser tells (Chromium with its switches). */
function heap(): number {
  (globalThis as { gc?: () => void }).gc?.();
  return (performance as Performance & { memory?: { usedJSHeapSize: number } }).memory?.usedJSHeapSize ?? NaN;
}

export async function measureSearch(projectPath: string, { loads = 5, runs = 7, replaceLarge = true } = {}) {
  const [unpackMs] = await timed(() => runRvpacker("unpack", projectPath));
  const mapFiles = mapFilesOf(await listYamlFiles(projectPath));
  const [readFloorMs] = await timed(() =>
    Promise.all(mapFiles.map((file) => readProjectFile(projectPath, `YAML/${file}`))),
  );

  forgetSearchSource();
  const before = heap();
  const [first, firstSource] = await load(projectPath, mapFiles);
  const indexBytes = heap() - before;
  const forced: LoadFigure[] = [];
  let source = firstSource;
  for (let run = 0; run < loads; run++) {
    source.release();
    const [figure, loaded] = await load(projectPath, mapFiles);
    forced.push(figure);
    source = loaded;
  }
  // The floor: the fields a page-held index would parse, from the page's own index of the project.
  const index = await loadSearchIndex(projectPath, mapFiles, "vxace", true);
  const fields = JSON.stringify({
    maps: index.maps.map(({ events, bgm, bgs, parallax_name }) => ({ events, bgm, bgs, parallax_name })),
    commonEvents: index.commonEvents,
    switches: index.switches,
    variables: index.variables,
    mapInfos: index.mapInfos,
  });
  const [jsonFloorMs] = await timed(async () => JSON.parse(fields));
  source.release();
  // The rest goes through the kept source, as the dialog's searches and replacements do.
  const kept = await loadSearchSource(projectPath, mapFiles, "vxace", true);
  const queries = await queryTimes(kept, runs);
  const save = await saveThenSearch(projectPath, mapFiles);
  const replaceSmall = await replaceAll(projectPath, mapFiles, SMALL_REPLACE.uses, SMALL_REPLACE.files);
  const replace = replaceLarge ? await replaceAll(projectPath, mapFiles, REPLACED_USES, mapFiles.length + 1) : null;
  return {
    maps: kept.maps.length,
    events: index.maps.reduce((sum, map) => sum + map.events.length, 0),
    problems: kept.problems.length,
    unpackMs,
    indexBytes,
    readFloorMs,
    jsonFloorMs,
    jsonChars: fields.length,
    first,
    forced,
    queries,
    save,
    replaceSmall,
    replace,
  };
}

export type SearchFigures = Awaited<ReturnType<typeof measureSearch>>;
