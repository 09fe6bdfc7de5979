// Loading the search index of a project through the page's file commands, and the one cached
// index.
//
//   loadSearchIndex(projectPath, mapFiles, engineType, force = false) → Promise<SearchIndex>
//     mapFiles: the shell's map file list. Never rejects: a file that cannot be read or used is
//     left out, written to the console once and recorded in `problems`.
//   clearSearchIndexCache()  forgets the cached index (after a replacement changed files).
//
// The cache holds one index, for one project path and engine type; the map file list is not part
// of the key. A load while one for the same key is under way shares its answer; a load that
// started before the cache was cleared, or before a newer load started, does not store its
// older result.
import { errorText, readProjectFile } from "../../foundation";
import type { EngineType } from "../../foundation";
import { commonEventsOf, searchMapOf, selectMapFiles, sortMaps, systemListsOf, type MapFileEntry } from "./buildIndex";
import { mapParserFor, type MapParser } from "./mapParser";
import { parsePlain, type Parsed } from "./parsePlain";
import { isRecord } from "./plainValues";
import type { PlainRecord, SearchCommonEvent, SearchFileProblem, SearchIndex, SearchMap } from "./searchIndex";

interface CacheKey {
  projectPath: string;
  engineType: EngineType;
}

let cached: (CacheKey & { index: SearchIndex }) | null = null;
// The newest build, which a load for the same project and engine waits for instead of reading
// everything again.
let building: (CacheKey & { generation: number; index: Promise<SearchIndex> }) | null = null;
// Bumped by every build and by every clearing; only the newest build may store its index.
let generation = 0;

const sameKey = (a: CacheKey | null, projectPath: string, engineType: EngineType) =>
  a !== null && a.projectPath === projectPath && a.engineType === engineType;

export function clearSearchIndexCache(): void {
  cached = null;
  building = null;
  generation += 1;
}

export async function loadSearchIndex(
  projectPath: string,
  mapFiles: readonly string[],
  engineType: EngineType,
  force = false,
): Promise<SearchIndex> {
  if (!force && sameKey(cached, projectPath, engineType)) return cached!.index;
  if (!force && building && building.generation === generation && sameKey(building, projectPath, engineType))
    return building.index;
  generation += 1;
  const mine = generation;
  const index = buildSearchIndex(projectPath, mapFiles, engineType);
  building = { projectPath, engineType, generation: mine, index };
  const built = await index;
  if (mine === generation) {
    cached = { projectPath, engineType, index: built };
    building = null;
  }
  return built;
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

async function readText(projectPath: string, fileName: string, log: ProblemLog): Promise<string | undefined> {
  try {
    return await readProjectFile(projectPath, `YAML/${fileName}`);
  } catch (error) {
    log.push({ fileName, kind: "unreadable", error: errorText(error) });
    return undefined;
  }
}

function checked(parsed: Parsed, fileName: string, log: ProblemLog): Parsed {
  if (parsed.error !== undefined) log.push({ fileName, kind: "unparsable", error: parsed.error });
  return parsed;
}

async function readFile(projectPath: string, fileName: string, log: ProblemLog): Promise<Parsed | undefined> {
  const text = await readText(projectPath, fileName, log);
  return text === undefined ? undefined : checked(parsePlain(text), fileName, log);
}

async function readSystem(projectPath: string, log: ProblemLog): Promise<Pick<SearchIndex, "switches" | "variables">> {
  const parsed = await readFile(projectPath, "System.yaml", log);
  if (!parsed || parsed.error !== undefined) return { switches: [], variables: [] };
  const lists = systemListsOf(parsed.plain);
  if (lists.problem)
    log.push({
      fileName: "System.yaml",
      kind: isRecord(parsed.plain) ? "incomplete" : "unusable",
      error: lists.problem,
    });
  return { switches: lists.switches, variables: lists.variables };
}

async function readMapInfos(projectPath: string, log: ProblemLog): Promise<PlainRecord> {
  const parsed = await readFile(projectPath, "MapInfos.yaml", log);
  if (!parsed || parsed.error !== undefined || parsed.plain === null) return {};
  if (isRecord(parsed.plain)) return parsed.plain;
  log.push({ fileName: "MapInfos.yaml", kind: "unusable", error: "MapInfos.yaml holds no mapping." });
  return {};
}

async function readCommonEvents(projectPath: string, log: ProblemLog): Promise<SearchCommonEvent[]> {
  const parsed = await readFile(projectPath, "CommonEvents.yaml", log);
  if (!parsed || parsed.error !== undefined || parsed.plain === null) return [];
  if (!Array.isArray(parsed.plain)) {
    log.push({ fileName: "CommonEvents.yaml", kind: "unusable", error: "CommonEvents.yaml holds no list." });
    return [];
  }
  const { commonEvents, leftOut } = commonEventsOf(parsed.plain);
  if (leftOut > 0) {
    const error = `${leftOut} common event${leftOut === 1 ? "" : "s"} without a whole-number id not searched.`;
    log.push({ fileName: "CommonEvents.yaml", kind: "incomplete", error });
  }
  return commonEvents;
}

async function readMap(
  projectPath: string,
  entry: MapFileEntry,
  parser: MapParser,
  mapInfos: Promise<PlainRecord>,
  log: ProblemLog,
): Promise<SearchMap | undefined> {
  const text = await readText(projectPath, entry.fileName, log);
  if (text === undefined) return undefined;
  const parsed = checked(await parser.parse(text), entry.fileName, log);
  if (parsed.error !== undefined) return undefined;
  const { map, problem } = searchMapOf(entry, parsed.plain, await mapInfos);
  if (problem) log.push(problem);
  return map;
}

async function buildSearchIndex(
  projectPath: string,
  mapFiles: readonly string[],
  engineType: EngineType,
): Promise<SearchIndex> {
  const selected = selectMapFiles(mapFiles);
  const logs = { system: [] as ProblemLog, mapInfos: [] as ProblemLog, commonEvents: [] as ProblemLog };
  const mapLogs = selected.files.map((): ProblemLog => []);
  const mapInfos = readMapInfos(projectPath, logs.mapInfos);
  const parser = mapParserFor(selected.files.length);
  let read: [Pick<SearchIndex, "switches" | "variables">, PlainRecord, SearchCommonEvent[], (SearchMap | undefined)[]];
  try {
    read = await Promise.all([
      readSystem(projectPath, logs.system),
      mapInfos,
      readCommonEvents(projectPath, logs.commonEvents),
      Promise.all(selected.files.map((entry, n) => readMap(projectPath, entry, parser, mapInfos, mapLogs[n]))),
    ]);
  } finally {
    parser.close();
  }
  const [system, infos, commonEvents, maps] = read;
  const problems = [...logs.system, ...logs.mapInfos, ...logs.commonEvents, ...selected.problems, ...mapLogs.flat()];
  for (const problem of problems)
    console.warn(`${WARNINGS[problem.kind]} ${problem.fileName} for search:`, problem.error);
  return {
    projectPath,
    engineType,
    switches: system.switches,
    variables: system.variables,
    commonEvents,
    mapInfos: infos,
    maps: sortMaps(maps.filter((map): map is SearchMap => map !== undefined)),
    problems,
  };
}
