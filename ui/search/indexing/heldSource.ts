// The search source over an index held on the reading workers: each worker keeps the maps it read
// (heldShard.ts) and answers queries over them; the page keeps the names, the map list and the
// common events, and merges the workers' answers in the index's order. Without workers the page
// loads and holds the whole index as before.
//
//   const source = await loadHeldSource(projectPath, mapFiles, engineType);
//   await source.query(state, 60)     the counts and first hits findResults gives over the whole index
//   source.release()                  the workers drop what they hold
import type { EngineType } from "../../foundation/model";
import { searchInputs, type DialogState, type SearchScope } from "../dialog/dialogState";
import { knownAssetNames, sortedAssetNames } from "../finders/assetFinder";
import { characterGraphicNames, sortedGraphicNames } from "../finders/eventFinders";
import { findResults, scopedIndex } from "../finders/tabResults";
import { indexedCommandsOf } from "../replace/indexedCommands";
import { commandDescriber } from "../results/commandContext";
import type { DescribeCommand } from "../results/resultFields";
import type { SearchResult } from "../results/searchResult";
import { mapNameOf, selectMapFiles, type MapFileEntry } from "./buildIndex";
import { askValues, READ, type Load, type LoadTimings } from "./fileDigests";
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
export type LoadedSource = SearchSource & { release(): void };

// Files go to the workers in batches, each batch to one worker for good; a few batches per worker
// at once, so that the host parses the next while a worker takes one in.
const BATCH = 8;
const BATCHES_PER_WORKER = 2;

interface HeldMap extends SearchMapEntry {
  shard: number;
}

export async function loadHeldSource(
  projectPath: string,
  mapFiles: readonly string[],
  engineType: EngineType,
  timings?: LoadTimings,
): Promise<LoadedSource> {
  const workers = indexWorkers();
  if (!workers) {
    const index = await loadSearchIndex(projectPath, mapFiles, engineType, false, timings);
    return { ...pageSource(index, mapFiles), release: () => {} };
  }
  workers.holdIndex();
  const shards = new HeldShards(workers, projectPath);
  const selected = selectMapFiles(mapFiles);
  const load: Load = {
    projectPath,
    readers: readersFor(selected.files.length),
    digests: keptDigests(projectPath),
    sourceOf: () => READ,
    started: performance.now(),
    timings: timings ?? { readMs: 0, parseMs: 0, answerMs: 0, buildMs: 0, kept: 0 },
    asked: new Map(),
  };
  askValues(load, PLAIN_FILES, []);
  const [plain, held] = await Promise.all([readPlainParts(load, engineType).parts, holdMaps(shards, selected.files)]);
  const problems = [...plain.problems, ...selected.problems];
  const maps: HeldMap[] = [];
  selected.files.forEach((entry, i) => {
    const { outcome, shard } = held[i];
    if (outcome.problem) problems.push(outcome.problem);
    if (outcome.held) maps.push({ ...entry, mapName: mapNameOf(entry.fileName, entry.mapId, plain.mapInfos), shard });
  });
  warnOfProblems(problems);
  maps.sort((a, b) => a.mapId - b.mapId);
  const source = new HeldSource(shards, { projectPath, engineType, ...plain }, mapFiles, maps, problems);
  await source.sendContexts();
  return source;
}

/** Each map file's outcome and the shard that holds it, in list order. */
async function holdMaps(
  shards: HeldShards,
  files: readonly MapFileEntry[],
): Promise<{ outcome: HoldOutcome; shard: number }[]> {
  const held: { outcome: HoldOutcome; shard: number }[] = [];
  const batches = Math.ceil(files.length / BATCH);
  const lanes = shards.size * BATCHES_PER_WORKER;
  const lane = async (first: number) => {
    for (let b = first; b < batches; b += lanes) {
      const shard = b % shards.size;
      const outcomes = await shards.hold(shard, files.slice(b * BATCH, (b + 1) * BATCH));
      outcomes.forEach((outcome, i) => (held[b * BATCH + i] = { outcome, shard }));
    }
  };
  await Promise.all(Array.from({ length: lanes }, (_, n) => lane(n)));
  return held;
}

type Plain = Pick<SearchIndex, "projectPath" | "engineType"> & PlainParts;

class HeldSource implements LoadedSource {
  readonly projectPath: string;
  readonly engineType: EngineType;
  readonly switches: readonly unknown[];
  readonly variables: readonly unknown[];
  readonly mapInfos: SearchIndex["mapInfos"];
  readonly commonEvents: SearchIndex["commonEvents"];
  readonly maps: readonly SearchMapEntry[];
  // The page's part of the index: the names and the common events, without maps.
  private readonly pagePart: SearchIndex;
  private readonly describe: DescribeCommand;
  private readonly shardOf: Map<string, number>;
  private lastCommon: { key: string; hits: SearchResult[] } | undefined;

  constructor(
    private readonly shards: HeldShards,
    plain: Plain,
    mapFiles: readonly string[],
    private readonly heldMaps: readonly HeldMap[],
    readonly problems: readonly SearchFileProblem[],
  ) {
    this.projectPath = plain.projectPath;
    this.engineType = plain.engineType;
    this.switches = plain.switches;
    this.variables = plain.variables;
    this.mapInfos = plain.mapInfos;
    this.commonEvents = plain.commonEvents;
    this.maps = heldMaps.map(({ fileName, mapId, mapName }) => ({ fileName, mapId, mapName }));
    this.pagePart = { ...plain, maps: [], problems: [] };
    this.describe = commandDescriber(this.pagePart, mapFiles);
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
