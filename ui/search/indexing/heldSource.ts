// The search source over an index held on the reading workers: each worker keeps the maps it read
// (heldShard.ts) and answers queries over them; the page keeps the names, the map list and the
// common events, and merges the workers' answers in the index's order. Without workers the page
// loads and holds the whole index as before.
//
//   const source = await loadHeldSource(projectPath, mapFiles, engineType);
//   await source.query(state, 60)     the counts and first hits findResults gives over the whole index
//   source.release()                  the workers drop what they hold
//   await refreshHeldSource(source.state, written, kept, keptAside)   the same held index after the page's writes
//   changeWhereHeld(source.state, request)   a replacement's change of a map on the worker holding it
import { searchInputs, type DialogState, type SearchScope } from "../dialog/dialogState";
import { knownAssetNames, sortedAssetNames } from "../finders/assetFinder";
import { characterGraphicNames, sortedGraphicNames } from "../finders/eventFinders";
import { findResults, scopedIndex } from "../finders/tabResults";
import { indexedCommandsOf } from "../replace/indexedCommands";
import { commandDescriber } from "../results/commandContext";
import type { DescribeCommand } from "../results/resultFields";
import type { SearchResult } from "../results/searchResult";
import { isMapFileName, type EngineType } from "../../foundation/model";
import { mapIdOfFileName } from "../../foundation/model/mapFiles";
import type { ChangeRequest, HeldChange } from "../replace/changeJob";
import { mapNameOf, selectMapFiles, type MapFileEntry } from "./buildIndex";
import { askValues, READ, type Load, type LoadTimings, type Source } from "./fileDigests";
import { unpackHits, type HitsPart } from "./heldHits";
import type { Asked, HoldOutcome, SentHits, ShardReply } from "./heldShard";
import { HeldShards } from "./heldShards";
import { keptDigests, loadSearchIndex } from "./loadSearchIndex";
import { pageSource } from "./pageSource";
import { PLAIN_FILES, readPlainParts, warnOfProblems, type PlainParts } from "./plainParts";
import { indexWorkers, readersFor } from "./readerPool";
import type { SearchFileProblem, SearchIndex } from "./searchIndex";
import type { QueryHits, SearchMapEntry, SearchSource } from "./searchSource";

/** A source the page may let go of: a held one's workers then drop what they hold. */
export type LoadedSource = SearchSource & { release(): void; readonly state?: HeldState };

// Files go to the workers in batches, each batch to one worker for good; a few batches per worker
// at once, so that the host parses the next while a worker takes one in. Each lane takes the next
// batch when its last is in: a large map slows one lane, and the others take the rest.
const BATCH = 8;
const BATCHES_PER_WORKER = 2;

interface HeldMap extends SearchMapEntry {
  shard: number;
}

type Plain = Pick<SearchIndex, "projectPath" | "engineType"> & PlainParts;

interface HeldFile {
  outcome: HoldOutcome;
  /** The shard that read it, and holds it when it is usable. */
  shard: number;
}

/** What the page keeps of an index held on the workers; a refresh changes it in place. */
export interface HeldState {
  shards: HeldShards;
  plain: Plain;
  mapFiles: readonly string[];
  files: Map<string, HeldFile>;
}

const KEEP: Source = { keep: true };

function pageLoad(projectPath: string, count: number, sourceOf: (fileName: string) => Source, timings?: LoadTimings) {
  const load: Load = {
    projectPath,
    readers: readersFor(count),
    digests: keptDigests(projectPath),
    sourceOf,
    started: performance.now(),
    timings: timings ?? { readMs: 0, parseMs: 0, answerMs: 0, buildMs: 0, kept: 0 },
    asked: new Map(),
  };
  askValues(load, PLAIN_FILES, []);
  return load;
}

/**
 * The index held on the workers, or on the page without them (`force` then loads it afresh, else
 * the page's cached index is taken).
 */
export async function loadHeldSource(
  projectPath: string,
  mapFiles: readonly string[],
  engineType: EngineType,
  { force = false, timings }: { force?: boolean; timings?: LoadTimings } = {},
): Promise<LoadedSource> {
  const workers = indexWorkers();
  if (!workers) {
    const index = await loadSearchIndex(projectPath, mapFiles, engineType, force, timings);
    return { ...pageSource(index, mapFiles), release: () => {} };
  }
  workers.holdIndex();
  const shards = new HeldShards(workers, projectPath, engineType);
  const selected = selectMapFiles(mapFiles).files;
  const load = pageLoad(projectPath, selected.length, () => READ, timings);
  const [parts, held] = await Promise.all([readPlainParts(load, engineType).parts, holdMaps(shards, selected)]);
  const files = new Map(selected.map((entry, i) => [entry.fileName, held[i]]));
  return sourceOf({ shards, plain: { projectPath, engineType, ...parts }, mapFiles, files });
}

/**
 * A replacement's change of a map the index holds, on the worker that holds it: that worker keeps
 * the map it writes aside, for a refresh to adopt instead of reading it again. Undefined when no
 * worker holds the map.
 */
export function changeWhereHeld(state: HeldState, request: ChangeRequest): Promise<HeldChange> | undefined {
  const shard = holderOf(state, request.file);
  const mapId = mapIdOfFileName(request.file);
  if (shard === undefined || mapId === undefined) return undefined;
  return state.shards.change(shard, request, { fileName: request.file, mapId });
}

/** The shard that holds the map file, if any does. */
export function holderOf(state: HeldState, fileName: string): number | undefined {
  const held = state.files.get(fileName);
  return held?.outcome.held ? held.shard : undefined;
}

/**
 * The state brought up to date with the files written since it was read (`written`): the maps in
 * `keptAside` adopted by the workers that wrote them (each the file's only write since its
 * change), the others read again into the shard that holds each (a new map into the one holding
 * the fewest), System.yaml, MapInfos.yaml and CommonEvents.yaml on the page but for those whose
 * digests were kept as they were written (`kept`).
 */
export async function refreshHeldSource(
  state: HeldState,
  written: ReadonlySet<string>,
  kept: ReadonlySet<string>,
  keptAside: ReadonlySet<string> = new Set(),
): Promise<LoadedSource> {
  const { projectPath, engineType } = state.plain;
  const mapFiles = [...state.mapFiles];
  for (const name of written) if (isMapFileName(name) && !mapFiles.includes(name)) mapFiles.push(name);
  const selected = selectMapFiles(mapFiles).files;
  const adopted = await adoptWritten(
    state,
    [...keptAside].filter((name) => written.has(name)),
  );
  const reread = selected.filter(
    (entry) => (written.has(entry.fileName) && !adopted.has(entry.fileName)) || !state.files.has(entry.fileName),
  );
  const sourceOfFile = (name: string) => (written.has(name) && !kept.has(name) ? READ : KEEP);
  // The few plain files written are read on the page's thread.
  const load = pageLoad(projectPath, 0, sourceOfFile);
  const [parts] = await Promise.all([readPlainParts(load, engineType).parts, holdAgain(state, reread)]);
  state.plain = { projectPath, engineType, ...parts };
  state.mapFiles = mapFiles;
  return sourceOf(state);
}

/** The maps adopted from those their shards' workers kept aside as they wrote them. */
async function adoptWritten(state: HeldState, fileNames: readonly string[]): Promise<Set<string>> {
  const byShard = new Map<number, string[]>();
  for (const name of fileNames) {
    const held = state.files.get(name);
    if (!held?.outcome.held) continue;
    const own = byShard.get(held.shard);
    if (own) own.push(name);
    else byShard.set(held.shard, [name]);
  }
  const adopted = new Set<string>();
  await Promise.all(
    [...byShard].map(async ([shard, names]) => {
      const outcomes = await state.shards.adopt(shard, names);
      outcomes.forEach((outcome, i) => {
        if (!outcome) return;
        state.files.set(names[i], { outcome, shard });
        adopted.add(names[i]);
      });
    }),
  );
  return adopted;
}

/** The files read again, in batches by the shard that holds each (a new map: the one holding the fewest). */
async function holdAgain(state: HeldState, entries: readonly MapFileEntry[]): Promise<void> {
  const counts = Array.from({ length: state.shards.size }, () => 0);
  for (const { shard, outcome } of state.files.values()) if (outcome.held) counts[shard]++;
  const byShard = counts.map((): MapFileEntry[] => []);
  for (const entry of entries) {
    const shard = state.files.get(entry.fileName)?.shard ?? counts.indexOf(Math.min(...counts));
    if (!state.files.has(entry.fileName)) counts[shard]++;
    byShard[shard].push(entry);
  }
  const batches = byShard.flatMap((own, shard) =>
    Array.from({ length: Math.ceil(own.length / BATCH) }, (_, b) => ({
      shard,
      files: own.slice(b * BATCH, (b + 1) * BATCH),
    })),
  );
  await Promise.all(
    batches.map(async ({ shard, files }) => {
      const outcomes = await state.shards.hold(shard, files);
      files.forEach((entry, i) => state.files.set(entry.fileName, { outcome: outcomes[i], shard }));
    }),
  );
}

/** The source over the state as it is now; each shard is told its maps, their order and names. */
async function sourceOf(state: HeldState): Promise<HeldSource> {
  const selected = selectMapFiles(state.mapFiles);
  const problems = [...state.plain.problems, ...selected.problems];
  const maps: HeldMap[] = [];
  for (const entry of selected.files) {
    const { outcome, shard } = state.files.get(entry.fileName)!;
    if (outcome.problem) problems.push(outcome.problem);
    if (outcome.held)
      maps.push({ ...entry, mapName: mapNameOf(entry.fileName, entry.mapId, state.plain.mapInfos), shard });
  }
  warnOfProblems(problems);
  maps.sort((a, b) => a.mapId - b.mapId);
  const source = new HeldSource(state, maps, problems);
  await source.sendContexts();
  return source;
}

/** Each map file's outcome and the shard that holds it, in list order. */
async function holdMaps(shards: HeldShards, files: readonly MapFileEntry[]): Promise<HeldFile[]> {
  const held: HeldFile[] = [];
  const batches = Math.ceil(files.length / BATCH);
  const lanes = shards.size * BATCHES_PER_WORKER;
  let next = 0;
  const lane = async (n: number) => {
    const shard = n % shards.size;
    for (let b = next++; b < batches; b = next++) {
      const outcomes = await shards.hold(shard, files.slice(b * BATCH, (b + 1) * BATCH));
      outcomes.forEach((outcome, i) => (held[b * BATCH + i] = { outcome, shard }));
    }
  };
  await Promise.all(Array.from({ length: lanes }, (_, n) => lane(n)));
  return held;
}

class HeldSource implements LoadedSource {
  readonly projectPath: string;
  readonly engineType: EngineType;
  readonly switches: readonly unknown[];
  readonly variables: readonly unknown[];
  readonly mapInfos: SearchIndex["mapInfos"];
  readonly commonEvents: SearchIndex["commonEvents"];
  readonly maps: readonly SearchMapEntry[];
  private readonly shards: HeldShards;
  // The page's part of the index: the names and the common events, without maps.
  private readonly pagePart: SearchIndex;
  private readonly describe: DescribeCommand;
  private readonly shardOf: Map<string, number>;
  private lastCommon: { key: string; hits: SearchResult[] } | undefined;

  constructor(
    readonly state: HeldState,
    private readonly heldMaps: readonly HeldMap[],
    readonly problems: readonly SearchFileProblem[],
  ) {
    const { plain } = state;
    this.shards = state.shards;
    this.projectPath = plain.projectPath;
    this.engineType = plain.engineType;
    this.switches = plain.switches;
    this.variables = plain.variables;
    this.mapInfos = plain.mapInfos;
    this.commonEvents = plain.commonEvents;
    this.maps = heldMaps.map(({ fileName, mapId, mapName }) => ({ fileName, mapId, mapName }));
    this.pagePart = { ...plain, maps: [], problems: [] };
    this.describe = commandDescriber(this.pagePart, state.mapFiles);
    this.shardOf = new Map(heldMaps.map((map) => [map.fileName, map.shard]));
  }

  /** Tells each shard its maps in the index's order, with their names. */
  async sendContexts(): Promise<void> {
    const { projectPath, engineType, switches, variables } = this;
    await Promise.all(
      Array.from({ length: this.shards.size }, (_, n) => {
        const maps = this.maps.filter((_, i) => this.heldMaps[i].shard === n);
        return this.shards.setContext(n, { projectPath, engineType, switches, variables, maps });
      }),
    );
  }

  async query(state: DialogState, first: number): Promise<QueryHits> {
    const asked = askedOf(state);
    const want = Math.max(0, first);
    const parts = this.fromEveryShard({ query: { asked, first: want } });
    const commonEventHits = this.commonHits(asked);
    const byFile = new Map<string, SearchResult[]>();
    const counts = new Map<string, number>();
    for (const part of await parts) {
      for (const [file, hits] of this.taken(part)) byFile.set(file, hits);
      for (const [file, count] of part.counts ?? []) counts.set(file, count);
    }
    const mapCounts: [string, number][] = [];
    const firstMapHits: SearchResult[] = [];
    let count = commonEventHits.length;
    for (const { fileName } of this.maps) {
      const n = counts.get(fileName);
      if (n === undefined) continue;
      mapCounts.push([fileName, n]);
      count += n;
      for (const hit of byFile.get(fileName) ?? []) if (firstMapHits.length < want) firstMapHits.push(hit);
    }
    return { count, mapCounts, firstMapHits, commonEventHits };
  }

  async mapHits(state: DialogState, fileName: string, from: number, to: number): Promise<SearchResult[]> {
    const shard = this.shardOf.get(fileName);
    if (shard === undefined) return [];
    const job = { rows: { asked: askedOf(state), file: fileName, from: Math.max(0, from), to: Math.max(0, to) } };
    return this.taken(partOf(await this.shards.ask(shard, job))).get(fileName) ?? [];
  }

  async allHits(state: DialogState): Promise<SearchResult[]> {
    const asked = askedOf(state);
    const byFile = new Map<string, SearchResult[]>();
    for (const part of await this.fromEveryShard({ all: { asked } }))
      for (const [file, hits] of this.taken(part)) byFile.set(file, hits);
    return [...this.maps.flatMap(({ fileName }) => byFile.get(fileName) ?? []), ...this.commonHits(asked)];
  }

  async characterGraphics(scope: SearchScope): Promise<string[]> {
    const names = await this.namesOfShards({ graphics: scope });
    return sortedGraphicNames(new Set([...names, ...characterGraphicNames(scopedIndex(this.pagePart, scope))]));
  }

  async knownAssets(scope: SearchScope): Promise<string[]> {
    const names = await this.namesOfShards({ assets: scope });
    return sortedAssetNames(new Set([...names, ...knownAssetNames(scopedIndex(this.pagePart, scope))]));
  }

  async indexedCommands(fileName: string, results: readonly SearchResult[]) {
    const shard = this.shardOf.get(fileName);
    if (shard === undefined) return indexedCommandsOf(this.pagePart)(fileName, results);
    const reply = await this.shards.ask(shard, { commands: { file: fileName, results: [...results] } });
    return "indexed" in reply ? reply.indexed : { commands: [] };
  }

  release(): void {
    this.shards.forget();
  }

  private async fromEveryShard(job: Parameters<HeldShards["ask"]>[1]): Promise<HitsPart[]> {
    const replies = await Promise.all(Array.from({ length: this.shards.size }, (_, n) => this.shards.ask(n, job)));
    return replies.map(partOf);
  }

  private async namesOfShards(job: Parameters<HeldShards["ask"]>[1]): Promise<string[]> {
    const replies = await Promise.all(Array.from({ length: this.shards.size }, (_, n) => this.shards.ask(n, job)));
    return replies.flatMap((reply) => ("names" in reply ? reply.names : []));
  }

  /** A shard's hits by file, their command hits described here. */
  private taken(part: HitsPart): Map<string, SearchResult[]> {
    const byFile = part.byFile.map(([file, packed]) => [file, unpackHits(packed)] as const);
    for (const [f, h, command] of part.commands) byFile[f][1][h].description = this.describe(command);
    return new Map(byFile);
  }

  private commonHits(asked: Asked): SearchResult[] {
    if (this.lastCommon?.key !== asked.key)
      this.lastCommon = { key: asked.key, hits: findResults(this.pagePart, asked.state, this.describe) };
    return this.lastCommon.hits;
  }
}

const askedOf = (state: DialogState): Asked => ({ state, key: JSON.stringify(searchInputs(state)) });

const NO_HITS: HitsPart = { byFile: [], commands: [] };

function partOf(reply: ShardReply): HitsPart {
  if (!("hits" in reply)) return NO_HITS;
  const sent: SentHits = reply.hits;
  return "json" in sent ? (JSON.parse(sent.json) as HitsPart) : sent.value;
}
