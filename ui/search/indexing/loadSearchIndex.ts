// Loading the search index of a project from the host's batch reads of its files' values
// (fileDigests.ts), and the one cached index.
//
//   loadSearchIndex(projectPath, mapFiles, engineType, force = false, timings?) → Promise<SearchIndex>
//     mapFiles: the shell's map file list. Never rejects: a file that cannot be read or used is
//     left out, written to the console once and recorded in `problems`. Unforced, it answers the
//     cached index, first brought up to date with the files the page wrote since it was built.
//   cachedSearchIndex(projectPath, engineType)  the cached index, without loading, when no file it
//     reads was written since it was built
//   refreshSearchIndex(projectPath, engineType, kept) brings the cached index up to date with the
//     files the page wrote since the index was built, reading only those whose digests a
//     replacement did not keep as it wrote them (`kept`)
//   clearSearchIndexCache()  forgets the cached index
//   forgetSearchIndex()  forgets the cached index, the build under way and the kept digests
//
// The cache holds one index, for one project path and engine type; the map file list is not part
// of the key. A load while one for the same key is under way shares its answer; a load that
// started before the cache was cleared, or before a newer load started, does not store its
// older result. A file written while a build reads it (or whose write was still under way when
// the build began) is read again by the next load. Beside the index each file's digest is kept
// with the fingerprint of what it was made from, so that a forced load digests only the files that
// changed.
import { isMapFileName } from "../../foundation/model";
import { projectWritesSince, settledWriteCount } from "../../foundation/host";
import type { EngineType } from "../../foundation/model";
import { searchMapFrom, selectMapFiles, sortMaps, type MapFileEntry, type MapPart } from "./buildIndex";
import type { ReadAnswer } from "./fileReader";
import {
  askValues,
  digestOfTextAnswer,
  kindOf,
  READ,
  type Digest,
  type Load,
  type LoadTimings,
  type Source,
} from "./fileDigests";
import { keepMapSpots } from "../finders/assetPlaces";
import { digestOf, PLAIN_FILES, readPlainParts, warnOfProblems, type ProblemLog } from "./plainParts";
import { readersFor } from "./readerPool";
import type { PlainRecord, SearchIndex, SearchMap } from "./searchIndex";

export type { Digest, LoadTimings } from "./fileDigests";

interface CacheKey {
  projectPath: string;
  engineType: EngineType;
}

interface Cached extends CacheKey {
  index: SearchIndex;
  mapFiles: readonly string[];
  /**
   * The page's writes that had all answered when the build started: later ones (and one under
   * way then) may not be in the index.
   */
  writeMark: number;
}

let cached: Cached | null = null;
// The newest build, which a load for the same project and engine waits for instead of reading
// everything again.
let building: (CacheKey & { generation: number; index: Promise<SearchIndex> }) | null = null;
// Bumped by every build and by every clearing; only the newest build may store its index.
let generation = 0;

// The digests of one project's files, by file name.
let digests: { projectPath: string; files: Map<string, Digest> } = { projectPath: "", files: new Map() };

/** The digests kept for the project's files, by file name; another project's are forgotten. */
export function keptDigests(projectPath: string): Map<string, Digest> {
  if (digests.projectPath !== projectPath) digests = { projectPath, files: new Map() };
  return digests.files;
}

/** The digest kept for a file of the project, as the last load or replacement made it. */
export function keptDigestOf(projectPath: string, fileName: string): Digest | undefined {
  return digests.projectPath === projectPath ? digests.files.get(fileName) : undefined;
}

/** Keeps the digest a reader made of a file's text as written; false when the answer holds none. */
export function keepDigest(projectPath: string, fileName: string, answer: ReadAnswer): boolean {
  // Another project's digests are not this one's to replace.
  if ("same" in answer || "unreadable" in answer || digests.projectPath !== projectPath) return false;
  digests.files.set(fileName, digestOfTextAnswer(answer, kindOf(fileName)));
  return true;
}

const sameKey = (a: CacheKey | null, projectPath: string, engineType: EngineType) =>
  a !== null && a.projectPath === projectPath && a.engineType === engineType;

export function clearSearchIndexCache(): void {
  cached = null;
  building = null;
  generation += 1;
}

/** Forgets everything kept for the project open until now (it was closed, or another opened). */
export function forgetSearchIndex(): void {
  clearSearchIndexCache();
  digests = { projectPath: "", files: new Map() };
}

export function cachedSearchIndex(projectPath: string, engineType: EngineType): SearchIndex | null {
  if (!sameKey(cached, projectPath, engineType)) return null;
  return indexFilesWritten(projectPath, cached!.writeMark).size === 0 ? cached!.index : null;
}

interface Build extends CacheKey {
  mapFiles: readonly string[];
  sourceOf: (fileName: string) => Source;
}

function startBuild(build: Build, timings?: LoadTimings): Promise<SearchIndex> {
  generation += 1;
  const mine = generation;
  const writeMark = settledWriteCount(build.projectPath);
  const index = buildSearchIndex(build, timings);
  building = { projectPath: build.projectPath, engineType: build.engineType, generation: mine, index };
  const started = performance.now();
  return index.then((built) => {
    if (mine === generation) {
      // The benchmarks read when the index was ready.
      performance.measure?.("velk:search-index", { start: started, end: performance.now() });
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
  if (!force) {
    // The index shared is brought up to date with the page's writes since it was built.
    if (building && building.generation === generation && sameKey(building, projectPath, engineType))
      await building.index.catch(() => undefined);
    if (sameKey(cached, projectPath, engineType)) {
      if (indexFilesWritten(projectPath, cached!.writeMark).size === 0) return cached!.index;
      return refreshed(projectPath, engineType, new Set());
    }
  }
  return startBuild({ projectPath, engineType, mapFiles, sourceOf: () => READ }, timings);
}

const INDEX_FILES = new Set(PLAIN_FILES);

/** The files the index reads that the page wrote (or began to write) after the first `mark` writes. */
export function indexFilesWritten(projectPath: string, mark: number): Set<string> {
  const written = new Set<string>();
  for (const path of projectWritesSince(projectPath, mark)) {
    const name = path.startsWith("YAML/") ? path.slice(5) : "";
    if (!name.includes("/") && (INDEX_FILES.has(name) || isMapFileName(name))) written.add(name);
  }
  return written;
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
  await refreshed(projectPath, engineType, kept);
}

/** The cached index rebuilt with the files written since its build read again, but for `kept`. */
function refreshed(projectPath: string, engineType: EngineType, kept: ReadonlySet<string>): Promise<SearchIndex> {
  const since = indexFilesWritten(projectPath, cached!.writeMark);
  const mapFiles = [...cached!.mapFiles];
  for (const name of [...kept, ...since]) if (isMapFileName(name) && !mapFiles.includes(name)) mapFiles.push(name);
  const sourceOf = (fileName: string): Source => {
    return since.has(fileName) && !kept.has(fileName) ? READ : { keep: true };
  };
  return startBuild({ projectPath, engineType, mapFiles, sourceOf });
}

async function readMap(
  load: Load,
  entry: MapFileEntry,
  mapInfos: Promise<PlainRecord>,
  log: ProblemLog,
  engineType: EngineType,
): Promise<SearchMap | undefined> {
  const digest = await digestOf(load, entry.fileName, "map", log);
  if (!digest) return undefined;
  const infos = await mapInfos;
  const start = performance.now();
  const { map, problem } = searchMapFrom(entry, digest.content as MapPart, infos);
  if (map) keepMapSpots(map, engineType);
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
    digests: keptDigests(projectPath),
    sourceOf: build.sourceOf,
    started: performance.now(),
    timings: timings ?? { readMs: 0, parseMs: 0, answerMs: 0, buildMs: 0, kept: 0 },
    asked: new Map(),
  };
  askValues(
    load,
    PLAIN_FILES,
    selected.files.map((entry) => entry.fileName),
  );
  const mapLogs = selected.files.map((): ProblemLog => []);
  const { mapInfos, parts } = readPlainParts(load, engineType);
  const [plain, maps] = await Promise.all([
    parts,
    Promise.all(selected.files.map((entry, n) => readMap(load, entry, mapInfos, mapLogs[n], engineType))),
  ]);
  const start = performance.now();
  const problems = [...plain.problems, ...selected.problems, ...mapLogs.flat()];
  warnOfProblems(problems);
  const index: SearchIndex = {
    projectPath,
    engineType,
    switches: plain.switches,
    variables: plain.variables,
    commonEvents: plain.commonEvents,
    mapInfos: plain.mapInfos,
    maps: sortMaps(maps.filter((map): map is SearchMap => map !== undefined)),
    problems,
  };
  load.timings.buildMs += performance.now() - start;
  return index;
}
