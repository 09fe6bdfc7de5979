// Loading the search index of a project through the page's file commands, and the one cached
// index.
//
//   loadSearchIndex(projectPath, mapFiles, engineType, force = false, timings?) → Promise<SearchIndex>
//     mapFiles: the shell's map file list. Never rejects: a file that cannot be read or used is
//     left out, written to the console once and recorded in `problems`.
//   cachedSearchIndex(projectPath, engineType)  the cached index, without loading
//   refreshSearchIndex(projectPath, engineType, kept) brings the cached index up to date with the
//     files the page wrote since the index was built, reading only those whose digests a
//     replacement did not keep as it wrote them (`kept`)
//   clearSearchIndexCache()  forgets the cached index
//
// The cache holds one index, for one project path and engine type; the map file list is not part
// of the key. A load while one for the same key is under way shares its answer; a load that
// started before the cache was cleared, or before a newer load started, does not store its
// older result. Beside it each file's digest is kept with the file's fingerprint, so that a
// forced load parses only the files whose text changed.
import { errorText, projectWriteCount, projectWritesSince, readProjectFile } from "../../foundation/host";
import { isMapFileName } from "../../foundation/model";
import type { EngineType } from "../../foundation/model";
import {
  commonEventsOf,
  mapPartOf,
  searchMapFrom,
  selectMapFiles,
  sortMaps,
  systemListsOf,
  type MapFileEntry,
  type MapPart,
} from "./buildIndex";
import type { FileKind, ReadAnswer } from "./fileReader";
import type { MapFields } from "./mapFields";
import { isRecord } from "./plainValues";
import { readersFor, type FileReaders } from "./readerPool";
import type { PlainRecord, SearchCommonEvent, SearchFileProblem, SearchIndex, SearchMap } from "./searchIndex";

/** Where a load's time went, for the benchmarks. */
export interface LoadTimings {
  /** From the start until the last file's text had arrived. */
  readMs: number;
  /** Parsing on the readers (workers), summed over the files. */
  parseMs: number;
  /** Taking the readers' answers in on the page. */
  answerMs: number;
  /** Building the index from them on the page. */
  buildMs: number;
  /** Files whose digest was kept from an earlier load. */
  kept: number;
}

interface CacheKey {
  projectPath: string;
  engineType: EngineType;
}

interface Cached extends CacheKey {
  index: SearchIndex;
  mapFiles: readonly string[];
  /** The page's write count when the build started: later writes are not in the index. */
  writeMark: number;
}

let cached: Cached | null = null;
// The newest build, which a load for the same project and engine waits for instead of reading
// everything again.
let building: (CacheKey & { generation: number; index: Promise<SearchIndex> }) | null = null;
// Bumped by every build and by every clearing; only the newest build may store its index.
let generation = 0;

/** A file's digest as made from its text of that fingerprint: a map's part, or a file's plain values. */
export interface Digest {
  fingerprint: string;
  content?: unknown;
  /** The text did not parse. */
  error?: string;
  /** The file could not be read (no fingerprint then). */
  unreadable?: string;
}

// The digests of one project's files, by file name.
let digests: { projectPath: string; files: Map<string, Digest> } = { projectPath: "", files: new Map() };

function digestsOf(projectPath: string): Map<string, Digest> {
  if (digests.projectPath !== projectPath) digests = { projectPath, files: new Map() };
  return digests.files;
}

const kindOf = (fileName: string): FileKind =>
  fileName === "System.yaml" || fileName === "MapInfos.yaml" || fileName === "CommonEvents.yaml" ? "plain" : "map";

/** Keeps the digest a reader made of a file's text as written; false when the answer holds none. */
export function keepDigest(projectPath: string, fileName: string, answer: ReadAnswer): boolean {
  // Another project's digests are not this one's to replace.
  if ("same" in answer || "unreadable" in answer || digests.projectPath !== projectPath) return false;
  const kind = kindOf(fileName);
  digests.files.set(
    fileName,
    "error" in answer
      ? { fingerprint: answer.fingerprint, error: answer.error }
      : { fingerprint: answer.fingerprint, content: contentOf(answer, kind) },
  );
  return true;
}

const sameKey = (a: CacheKey | null, projectPath: string, engineType: EngineType) =>
  a !== null && a.projectPath === projectPath && a.engineType === engineType;

export function clearSearchIndexCache(): void {
  cached = null;
  building = null;
  generation += 1;
}

export function cachedSearchIndex(projectPath: string, engineType: EngineType): SearchIndex | null {
  return sameKey(cached, projectPath, engineType) ? cached!.index : null;
}

/** How a build gets a file: read it, or keep the digest made before. */
type Source = { read: true } | { keep: true };
const READ: Source = { read: true };

interface Build extends CacheKey {
  mapFiles: readonly string[];
  sourceOf: (fileName: string) => Source;
}

function startBuild(build: Build, timings?: LoadTimings): Promise<SearchIndex> {
  generation += 1;
  const mine = generation;
  const writeMark = projectWriteCount(build.projectPath);
  const index = buildSearchIndex(build, timings);
  building = { projectPath: build.projectPath, engineType: build.engineType, generation: mine, index };
  return index.then((built) => {
    if (mine === generation) {
      cached = {
        projectPath: build.projectPath,
        engineType: build.engineType,
        index: built,
        mapFiles: build.mapFiles,
        writeMark,
      };
      building = null;
    }
    return built;
  });
}

export async function loadSearchIndex(
  projectPath: string,
  mapFiles: readonly string[],
  engineType: EngineType,
  force = false,
  timings?: LoadTimings,
): Promise<SearchIndex> {
  if (!force && sameKey(cached, projectPath, engineType)) return cached!.index;
  if (!force && building && building.generation === generation && sameKey(building, projectPath, engineType))
    return building.index;
  return startBuild({ projectPath, engineType, mapFiles, sourceOf: () => READ }, timings);
}

/** `kept`: files written whose digests of the text written are kept already (`keepDigest`). */
export async function refreshSearchIndex(
  projectPath: string,
  engineType: EngineType,
  kept: ReadonlySet<string>,
): Promise<void> {
  if (building && building.generation === generation && sameKey(building, projectPath, engineType))
    await building.index.catch(() => undefined);
  if (!cached || !sameKey(cached, projectPath, engineType)) {
    clearSearchIndexCache();
    return;
  }
  const since = new Set<string>();
  for (const path of projectWritesSince(projectPath, cached.writeMark)) {
    const name = path.startsWith("YAML/") ? path.slice(5) : "";
    if (name !== "" && !name.includes("/")) since.add(name);
  }
  const mapFiles = [...cached.mapFiles];
  for (const name of [...kept, ...since]) if (isMapFileName(name) && !mapFiles.includes(name)) mapFiles.push(name);
  const sourceOf = (fileName: string): Source => {
    return since.has(fileName) && !kept.has(fileName) ? READ : { keep: true };
  };
  await startBuild({ projectPath, engineType, mapFiles, sourceOf });
}

const WARNINGS: Record<SearchFileProblem["kind"], string> = {
  unreadable: "Could not load",
  unparsable: "Could not load",
  unusable: "Could not load",
  incomplete: "Could not load all of",
  misnamed: "Left out",
  duplicate: "Left out",
};

// Each reader gathers its file's problems apart, so that the index lists them in a fixed order
// however the reads finish.
type ProblemLog = SearchFileProblem[];

interface Load {
  projectPath: string;
  readers: FileReaders;
  digests: Map<string, Digest>;
  sourceOf: (fileName: string) => Source;
  started: number;
  timings: LoadTimings;
}

async function readText(load: Load, fileName: string): Promise<{ text: string } | { error: string }> {
  try {
    return { text: await readProjectFile(load.projectPath, `YAML/${fileName}`) };
  } catch (error) {
    return { error: errorText(error) };
  } finally {
    load.timings.readMs = Math.max(load.timings.readMs, performance.now() - load.started);
  }
}

function contentOf(
  answer: Exclude<ReadAnswer, { same: true } | { error: string } | { unreadable: string }>,
  kind: FileKind,
): unknown {
  const content = "json" in answer ? JSON.parse(answer.json) : answer.content;
  return kind === "map" ? mapPartOf(content as MapFields) : content;
}

/** The readers' answer for the file, read by the readers or here. */
async function answerFor(load: Load, fileName: string, kind: FileKind, known?: string) {
  if (load.readers.readFiles) {
    const relativePath = `YAML/${fileName}`;
    const answer = await load.readers.read({ kind, projectPath: load.projectPath, relativePath, known });
    // The text had arrived when the reader began to answer it.
    const arrived = performance.now() - load.started - answer.ms;
    load.timings.readMs = Math.max(load.timings.readMs, arrived);
    return answer;
  }
  const read = await readText(load, fileName);
  if ("error" in read) return { unreadable: read.error, ms: 0 };
  return load.readers.read({ kind, text: read.text, known });
}

/** The file's digest as the source gives it: kept (perhaps under another fingerprint), or made from its text. */
async function freshDigest(load: Load, fileName: string, kind: FileKind): Promise<{ digest: Digest; kept: boolean }> {
  const source = load.sourceOf(fileName);
  const held = load.digests.get(fileName);
  if ("keep" in source && held) return { digest: held, kept: true };
  const answer = await answerFor(load, fileName, kind, held?.fingerprint);
  if ("unreadable" in answer) return { digest: { fingerprint: "", unreadable: answer.unreadable }, kept: false };
  load.timings.parseMs += answer.ms;
  if ("same" in answer) {
    const digest = answer.fingerprint === undefined ? held! : { ...held!, fingerprint: answer.fingerprint };
    return { digest, kept: true };
  }
  const start = performance.now();
  const digest =
    "error" in answer
      ? { fingerprint: answer.fingerprint, error: answer.error }
      : { fingerprint: answer.fingerprint, content: contentOf(answer, kind) };
  load.timings.answerMs += performance.now() - start;
  return { digest, kept: false };
}

/** The file's digest, kept for the next load; nothing when the file cannot be read or parsed. */
async function digestOf(load: Load, fileName: string, kind: FileKind, log: ProblemLog): Promise<Digest | undefined> {
  const { digest, kept } = await freshDigest(load, fileName, kind);
  if (kept) load.timings.kept += 1;
  load.digests.set(fileName, digest);
  if (digest.unreadable !== undefined) log.push({ fileName, kind: "unreadable", error: digest.unreadable });
  if (digest.error !== undefined) log.push({ fileName, kind: "unparsable", error: digest.error });
  return digest.unreadable === undefined && digest.error === undefined ? digest : undefined;
}

async function readPlain(load: Load, fileName: string, log: ProblemLog): Promise<{ plain: unknown } | undefined> {
  const digest = await digestOf(load, fileName, "plain", log);
  return digest && { plain: digest.content };
}

async function readSystem(load: Load, log: ProblemLog): Promise<Pick<SearchIndex, "switches" | "variables">> {
  const read = await readPlain(load, "System.yaml", log);
  if (!read) return { switches: [], variables: [] };
  const lists = systemListsOf(read.plain);
  if (lists.problem)
    log.push({
      fileName: "System.yaml",
      kind: isRecord(read.plain) ? "incomplete" : "unusable",
      error: lists.problem,
    });
  return { switches: lists.switches, variables: lists.variables };
}

async function readMapInfos(load: Load, log: ProblemLog): Promise<PlainRecord> {
  const read = await readPlain(load, "MapInfos.yaml", log);
  if (!read || read.plain === null) return {};
  if (isRecord(read.plain)) return read.plain;
  log.push({ fileName: "MapInfos.yaml", kind: "unusable", error: "MapInfos.yaml holds no mapping." });
  return {};
}

async function readCommonEvents(load: Load, log: ProblemLog): Promise<SearchCommonEvent[]> {
  const read = await readPlain(load, "CommonEvents.yaml", log);
  if (!read || read.plain === null) return [];
  if (!Array.isArray(read.plain)) {
    log.push({ fileName: "CommonEvents.yaml", kind: "unusable", error: "CommonEvents.yaml holds no list." });
    return [];
  }
  const { commonEvents, leftOut } = commonEventsOf(read.plain);
  if (leftOut > 0) {
    const error = `${leftOut} common event${leftOut === 1 ? "" : "s"} without a whole-number id not searched.`;
    log.push({ fileName: "CommonEvents.yaml", kind: "incomplete", error });
  }
  return commonEvents;
}

async function readMap(
  load: Load,
  entry: MapFileEntry,
  mapInfos: Promise<PlainRecord>,
  log: ProblemLog,
): Promise<SearchMap | undefined> {
  const digest = await digestOf(load, entry.fileName, "map", log);
  if (!digest) return undefined;
  const infos = await mapInfos;
  const start = performance.now();
  const { map, problem } = searchMapFrom(entry, digest.content as MapPart, infos);
  load.timings.buildMs += performance.now() - start;
  if (problem) log.push(problem);
  return map;
}

async function buildSearchIndex(build: Build, timings?: LoadTimings): Promise<SearchIndex> {
  const { projectPath, engineType } = build;
  const selected = selectMapFiles(build.mapFiles);
  const load: Load = {
    projectPath,
    readers: readersFor(selected.files.length),
    digests: digestsOf(projectPath),
    sourceOf: build.sourceOf,
    started: performance.now(),
    timings: timings ?? { readMs: 0, parseMs: 0, answerMs: 0, buildMs: 0, kept: 0 },
  };
  const logs = { system: [] as ProblemLog, mapInfos: [] as ProblemLog, commonEvents: [] as ProblemLog };
  const mapLogs = selected.files.map((): ProblemLog => []);
  const mapInfos = readMapInfos(load, logs.mapInfos);
  const [system, infos, commonEvents, maps] = await Promise.all([
    readSystem(load, logs.system),
    mapInfos,
    readCommonEvents(load, logs.commonEvents),
    Promise.all(selected.files.map((entry, n) => readMap(load, entry, mapInfos, mapLogs[n]))),
  ]);
  const start = performance.now();
  const problems = [...logs.system, ...logs.mapInfos, ...logs.commonEvents, ...selected.problems, ...mapLogs.flat()];
  for (const problem of problems)
    console.warn(`${WARNINGS[problem.kind]} ${problem.fileName} for search:`, problem.error);
  const index: SearchIndex = {
    projectPath,
    engineType,
    switches: system.switches,
    variables: system.variables,
    commonEvents,
    mapInfos: infos,
    maps: sortMaps(maps.filter((map): map is SearchMap => map !== undefined)),
    problems,
  };
  load.timings.buildMs += performance.now() - start;
  return index;
}
