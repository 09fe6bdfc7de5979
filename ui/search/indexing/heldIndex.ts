// The search index held on the reading workers: each worker keeps the maps it read (heldShard.ts)
// and answers queries over them; the page keeps the names, the map list and the common events, and
// merges the workers' hits in the index's order (maps by id, then the common events). Without
// workers the page loads and searches the whole index as before.
//
//   const held = await loadHeldIndex(projectPath, mapFiles, engineType);
//   const hits = await held.find(state);      the same hits as findResults over the whole index
import { contentOfAnswer, readValueDigests, WHOLE_VALUES } from "../../foundation/host";
import type { EngineType } from "../../foundation/model";
import type { DialogState } from "../dialog/dialogState";
import { findResults } from "../finders/tabResults";
import { commandDescriber } from "../results/commandContext";
import type { SearchResult } from "../results/searchResult";
import { keepListSpots } from "../finders/assetPlaces";
import { commonEventsOf, mapNameOf, selectMapFiles, systemListsOf, type MapFileEntry } from "./buildIndex";
import { unpackHits } from "./heldHits";
import { DESCRIBED_AT, type HeldAnswer, type HeldHits, type HeldMapEntry } from "./heldShard";
import { loadSearchIndex } from "./loadSearchIndex";
import { MAP_LEFT_OUT } from "./mapFields";
import { isRecord } from "./plainValues";
import { heldWorkers } from "./readerPool";
import type { PlainRecord, SearchFileProblem, SearchIndex } from "./searchIndex";

export interface HeldIndex {
  projectPath: string;
  engineType: EngineType;
  switches: readonly unknown[];
  variables: readonly unknown[];
  mapInfos: Readonly<PlainRecord>;
  /** The searched maps in the index's order, without their events. */
  maps: readonly HeldMapEntry[];
  problems: readonly SearchFileProblem[];
  find(state: DialogState): Promise<SearchResult[]>;
  /** The count of hits per map file and the first `first` hits in order; the rest stay on the workers. */
  findFirst(state: DialogState, first: number): Promise<FirstHits>;
  /** Hits `from` to `to` of one map file, of the last `findFirst`. */
  rows(file: string, from: number, to: number): Promise<SearchResult[]>;
  /** The workers' time taking the maps in, summed over the files, for the benchmarks. */
  intakeMs?: number;
  /** Where the last query's time went, for the benchmarks. */
  lastSplit?: QuerySplit;
}

export interface FirstHits {
  count: number;
  counts: Map<string, number>;
  first: SearchResult[];
}

export interface QuerySplit {
  /** The slowest worker's finding and packing, and the slowest packing alone. */
  workersMs: number;
  packMs: number;
  /** Taking the hits in on the page, and describing the command hits there. */
  takeInMs: number;
  describeMs: number;
  commonMs: number;
}

const BATCH = 8;
const BATCHES_PER_WORKER = 2;

type Workers = NonNullable<ReturnType<typeof heldWorkers>>;

async function plainOf(projectPath: string, fileName: string): Promise<unknown> {
  const [answer] = await readValueDigests(projectPath, [`YAML/${fileName}`], WHOLE_VALUES, undefined);
  return contentOfAnswer(answer);
}

/** Each map file's answer from the worker that holds it, a few batches per worker at once. */
async function holdMaps(
  workers: Workers,
  projectPath: string,
  files: readonly MapFileEntry[],
  digest: string,
): Promise<{ answers: (HeldAnswer | undefined)[]; workerOf: number[] }> {
  const answers: (HeldAnswer | undefined)[] = files.map(() => undefined);
  const workerOf = files.map(() => -1);
  const batches: number[] = [];
  for (let from = 0; from < files.length; from += BATCH) batches.push(from);
  const lane = async (worker: number, lanes: number) => {
    for (let b = worker; b < batches.length; b += lanes) {
      const from = batches[b];
      const slice = files.slice(from, from + BATCH);
      const answer = await workers.runOn(worker % workers.size, {
        hold: {
          projectPath,
          relativePaths: slice.map((entry) => `YAML/${entry.fileName}`),
          leaveOut: MAP_LEFT_OUT,
          digest,
        },
      });
      const held = "held" in answer ? answer.held : undefined;
      slice.forEach((_, i) => {
        answers[from + i] = held?.[i];
        workerOf[from + i] = worker % workers.size;
      });
    }
  };
  const lanes = workers.size * BATCHES_PER_WORKER;
  await Promise.all(Array.from({ length: lanes }, (_, n) => lane(n, lanes)));
  return { answers, workerOf };
}

function problemOf(fileName: string, answer: HeldAnswer | undefined): SearchFileProblem | undefined {
  if (!answer) return { fileName, kind: "unreadable", error: "The reader did not answer." };
  if ("unreadable" in answer) return { fileName, kind: "unreadable", error: answer.unreadable };
  // The page reads such a file's text as it always has; the prototype reports it instead.
  if ("asText" in answer) return { fileName, kind: "unparsable", error: answer.asText };
  if (answer.unusable) return { fileName, kind: "unusable", error: "The file holds no map." };
  const issues: string[] = [];
  if (answer.leftOut > 0)
    issues.push(`${answer.leftOut} event${answer.leftOut === 1 ? "" : "s"} without a whole-number id not searched.`);
  if (answer.eventsNotMapping) issues.push("Its events are not a mapping and are not searched.");
  return issues.length > 0 ? { fileName, kind: "incomplete", error: issues.join(" ") } : undefined;
}

/** The whole index on the page, searched there: no workers to hold it. */
function onThePage(index: SearchIndex, mapFiles: readonly string[]): HeldIndex {
  const describe = commandDescriber(index, mapFiles);
  let last: SearchResult[] = [];
  return {
    ...index,
    maps: index.maps.map(({ fileName, mapId, mapName }) => ({ fileName, mapId, mapName })),
    find: async (state) => findResults(index, state, describe),
    findFirst: async (state, first) => {
      const hits = findResults(index, state, describe);
      const counts = new Map<string, number>();
      for (const hit of hits)
        if (hit.mapFile !== undefined) counts.set(hit.mapFile, (counts.get(hit.mapFile) ?? 0) + 1);
      last = hits;
      return { count: hits.length, counts, first: hits.slice(0, first) };
    },
    rows: async (file, from, to) => last.filter((hit) => hit.mapFile === file).slice(from, to),
  };
}

export async function loadHeldIndex(
  projectPath: string,
  mapFiles: readonly string[],
  engineType: EngineType,
  options: { floor?: boolean } = {},
): Promise<HeldIndex> {
  const workers = heldWorkers();
  if (!workers) return onThePage(await loadSearchIndex(projectPath, mapFiles, engineType, true), mapFiles);
  const selected = selectMapFiles(mapFiles);
  const [system, infos, common, held] = await Promise.all([
    plainOf(projectPath, "System.yaml"),
    plainOf(projectPath, "MapInfos.yaml"),
    plainOf(projectPath, "CommonEvents.yaml"),
    holdMaps(workers, projectPath, selected.files, options.floor ? "none" : "held"),
  ]);
  const lists = systemListsOf(system);
  const mapInfos = isRecord(infos) ? infos : {};
  const { commonEvents } = commonEventsOf(Array.isArray(common) ? common : []);
  keepListSpots(
    commonEvents.map((commonEvent) => commonEvent.list),
    engineType,
  );
  const problems: SearchFileProblem[] = [...selected.problems];
  const byWorker: HeldMapEntry[][] = Array.from({ length: workers.size }, () => []);
  const maps: (HeldMapEntry & { worker: number })[] = [];
  selected.files.forEach((entry, i) => {
    const answer = held.answers[i];
    const problem = problemOf(entry.fileName, answer);
    if (problem) problems.push(problem);
    if (!answer || !("held" in answer) || answer.unusable) return;
    maps.push({ ...entry, mapName: mapNameOf(entry.fileName, entry.mapId, mapInfos), worker: held.workerOf[i] });
  });
  maps.sort((a, b) => a.mapId - b.mapId);
  for (const map of maps) byWorker[map.worker].push(map);
  const context = { projectPath, engineType, switches: lists.switches, variables: lists.variables };
  await Promise.all(byWorker.map((own, n) => workers.runOn(n, { heldContext: { ...context, maps: own } })));
  const common_: SearchIndex = {
    projectPath,
    engineType,
    switches: lists.switches,
    variables: lists.variables,
    commonEvents,
    mapInfos,
    maps: [],
    problems: [],
  };
  const describe = commandDescriber(common_, mapFiles);
  const describeHits = (hits: SearchResult[], commands: readonly unknown[]) => {
    for (const hit of hits)
      if (hit.description.startsWith(DESCRIBED_AT))
        hit.description = describe(commands[Number(hit.description.slice(1))]);
    return hits;
  };
  const workerOfFile = new Map(maps.map((map) => [map.fileName, map.worker]));
  /** The workers' hits (all, or the first of each), taken in and described, and the common events' hits. */
  const ask = async (state: DialogState, firstHits: number | undefined) => {
    const asked = Promise.all(byWorker.map((_, n) => workers.runOn(n, { find: { projectPath, state, firstHits } })));
    const commonStart = performance.now();
    const commonHits = findResults(common_, state, describe);
    const split: QuerySplit = {
      workersMs: 0,
      packMs: 0,
      takeInMs: 0,
      describeMs: 0,
      commonMs: performance.now() - commonStart,
    };
    const answers = await asked;
    const byFile = new Map<string, SearchResult[]>();
    const counts = new Map<string, number>();
    for (const answer of answers) {
      if (!("hits" in answer) || answer.hits === undefined) continue;
      const takeIn = performance.now();
      const part = JSON.parse(answer.hits) as HeldHits;
      split.workersMs = Math.max(split.workersMs, part.findMs + part.packMs);
      split.packMs = Math.max(split.packMs, part.packMs);
      const unpacked = part.byFile.map(([file, packed]) => [file, unpackHits(packed)] as const);
      for (const [file, n] of part.counts ?? []) counts.set(file, n);
      const described = performance.now();
      split.takeInMs += described - takeIn;
      for (const [file, hits] of unpacked) byFile.set(file, describeHits(hits, part.commands));
      split.describeMs += performance.now() - described;
    }
    heldIndex.lastSplit = split;
    return { byFile, counts, commonHits };
  };
  let intakeMs = 0;
  for (const answer of held.answers) if (answer && "held" in answer) intakeMs += answer.ms;
  const heldIndex: HeldIndex = {
    intakeMs,
    projectPath,
    engineType,
    switches: lists.switches,
    variables: lists.variables,
    mapInfos,
    maps,
    problems,
    async find(state: DialogState) {
      const { byFile, commonHits } = await ask(state, undefined);
      const merged: SearchResult[] = [];
      for (const map of maps) {
        const hits = byFile.get(map.fileName);
        if (hits) for (const hit of hits) merged.push(hit);
      }
      for (const hit of commonHits) merged.push(hit);
      return merged;
    },
    async rows(file: string, from: number, to: number) {
      const worker = workerOfFile.get(file);
      if (worker === undefined) return [];
      const answer = await workers.runOn(worker, { rows: { file, from, to } });
      if (!("hits" in answer) || answer.hits === undefined) return [];
      const part = JSON.parse(answer.hits) as HeldHits;
      return describeHits(unpackHits(part.byFile[0][1]), part.commands);
    },
    async findFirst(state: DialogState, first: number) {
      const { byFile, counts, commonHits } = await ask(state, first);
      const ordered = new Map<string, number>();
      let count = commonHits.length;
      const firstHits: SearchResult[] = [];
      for (const map of maps) {
        const n = counts.get(map.fileName);
        if (n === undefined) continue;
        ordered.set(map.fileName, n);
        count += n;
        for (const hit of byFile.get(map.fileName) ?? []) if (firstHits.length < first) firstHits.push(hit);
      }
      for (const hit of commonHits) if (firstHits.length < first) firstHits.push(hit);
      return { count, counts: ordered, first: firstHits };
    },
  };
  return heldIndex;
}
