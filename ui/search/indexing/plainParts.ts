// The index's parts read from the project's own files, on the page: System.yaml's name lists,
// MapInfos.yaml and the common events, each file's problem recorded as the index lists it.
//
//   const { mapInfos, parts } = readPlainParts(load, engineType);   after askValues(load, PLAIN_FILES, …)
//   warnOfProblems(problems)                                         each written to the console once
import type { EngineType } from "../../foundation/model";
import { keepListSpots } from "../finders/assetPlaces";
import { commonEventsOf, systemListsOf } from "./buildIndex";
import { freshDigest, type Digest, type Load } from "./fileDigests";
import type { FileKind } from "./fileReader";
import { isRecord } from "./plainValues";
import type { PlainRecord, SearchCommonEvent, SearchFileProblem } from "./searchIndex";

/** The files read on the page, in the order their values are asked for. */
export const PLAIN_FILES = ["MapInfos.yaml", "System.yaml", "CommonEvents.yaml"];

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
export type ProblemLog = SearchFileProblem[];

/** The file's digest, kept for the next load; nothing when the file cannot be read or parsed. */
export async function digestOf(
  load: Load,
  fileName: string,
  kind: FileKind,
  log: ProblemLog,
): Promise<Digest | undefined> {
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

async function readSystem(load: Load, log: ProblemLog): Promise<Pick<PlainParts, "switches" | "variables">> {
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

export interface PlainParts {
  switches: readonly unknown[];
  variables: readonly unknown[];
  mapInfos: PlainRecord;
  commonEvents: SearchCommonEvent[];
  /** System.yaml's, MapInfos.yaml's and CommonEvents.yaml's, in that order. */
  problems: SearchFileProblem[];
}

/** The plain files' parts; MapInfos apart, since the maps' names wait for it alone. */
export function readPlainParts(
  load: Load,
  engineType: EngineType,
): { mapInfos: Promise<PlainRecord>; parts: Promise<PlainParts> } {
  const logs = { system: [] as ProblemLog, mapInfos: [] as ProblemLog, commonEvents: [] as ProblemLog };
  const mapInfos = readMapInfos(load, logs.mapInfos);
  const parts = Promise.all([readSystem(load, logs.system), mapInfos, readCommonEvents(load, logs.commonEvents)]).then(
    ([system, infos, commonEvents]) => {
      const start = performance.now();
      keepListSpots(
        commonEvents.map((commonEvent) => commonEvent.list),
        engineType,
      );
      load.timings.buildMs += performance.now() - start;
      return {
        ...system,
        mapInfos: infos,
        commonEvents,
        problems: [...logs.system, ...logs.mapInfos, ...logs.commonEvents],
      };
    },
  );
  return { mapInfos, parts };
}

export function warnOfProblems(problems: readonly SearchFileProblem[]): void {
  for (const problem of problems)
    console.warn(`${WARNINGS[problem.kind]} ${problem.fileName} for search:`, problem.error);
}
