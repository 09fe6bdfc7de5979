// Running a replacement over the files the hits name: each map file, then CommonEvents.yaml, is
// read once, changed at the addressed nodes and written once (whole, with no line folding) when
// something changed. Each file is read and changed where its readers run (a worker, with its text
// never coming to the page; changeJob.ts), a map through an excerpt of the entries its hits need,
// located on the host's values of the file. A map the kept search source holds on a worker is
// changed on that worker, which keeps the map it writes for the refresh to take as written.
// A few files are under way at once, each changed as soon as it has been read and written as soon
// as it has been changed, so that a slow file holds up no other and memory stays bounded. Afterwards the kept search source is brought up to date with
// the digests of the written files, which the readers made on the way.
//
//   replaceCommands(projectPath, results, replacement, { engineType, filter, indexedCommands }) → ReplaceOutcome
//   replaceAssets(projectPath, results, searchText, newName, exact, { engineType })     → ReplaceOutcome
//
// Never rejects. `successCount` counts the targets changed in files that were written; `errors`
// holds one text ("file: message") per file that failed and per target left alone.
import { errorText } from "../../foundation/host";
import type { EngineType } from "../../foundation/model";
import { loadTemplates, refName, templateId } from "../../map";
import type { CommandFilter } from "../finders/commandFinder";
import { keepDigest } from "../indexing/loadSearchIndex";
import { heldRewrites, refreshSearchSource, type HeldRewrites } from "../indexing/searchSourceCache";
import { readersFor, type FileReaders } from "../indexing/readerPool";
import type { SearchResult, TemplateLink } from "../results/searchResult";
import type { ChangeRequest, HeldChange } from "./changeJob";
import { COMMON_EVENTS, type ChangeNote, type Replacement } from "./fileChange";
import type { IndexedCommands } from "./indexedCommands";
import type { ReplacementCommand } from "./parameterValues";
import { ghostsLeftText, skipText } from "./skipMessages";
import type { SkipReason } from "./targetOutcome";

export interface ReplaceOutcome {
  successCount: number;
  errors: string[];
}

/** Where a replacement's time went, for the benchmarks. */
export interface ReplaceTimings {
  /** From the start until the last file's text had arrived. */
  readMs: number;
  /** Locating the entries of the maps on the readers (workers), summed over the files. */
  locateMs: number;
  /** Changing the files on the readers: excerpts or whole files read as documents, changed, written out. */
  changeMs: number;
  /** From the start until the last file had been written. */
  writeMs: number;
  /** Bringing the cached index up to date at the end. */
  refreshMs: number;
  /** Files changed through an excerpt, and as whole documents. */
  excerpts: number;
  wholes: number;
}

const noReplaceTimings = (): ReplaceTimings => ({
  readMs: 0,
  locateMs: 0,
  changeMs: 0,
  writeMs: 0,
  refreshMs: 0,
  excerpts: 0,
  wholes: 0,
});

export interface CommandRunOptions {
  timings?: ReplaceTimings;
  engineType?: EngineType;
  /** The parameter conditions the hits were found with. */
  filter?: CommandFilter | null;
  /** The commands the index held at a file's hits (each must still be there), from the source the hits come from. */
  indexedCommands?: IndexedCommandsOf | null;
}

export type IndexedCommandsOf = (
  file: string,
  results: readonly SearchResult[],
) => IndexedCommands | Promise<IndexedCommands>;

interface Run {
  projectPath: string;
  engineType: EngineType;
  /** "commands" or "assets", for the console. */
  what: string;
  replacement: Replacement;
  /** The entries of a file's hits as the index held them, where the hits must still match them. */
  indexed?: IndexedCommandsOf;
  timings: ReplaceTimings;
  started: number;
}

/** Where the run changes its files: a map the kept search source holds, on the worker holding it. */
interface Changers {
  readers: FileReaders;
  rewrites?: HeldRewrites;
}

const changeWith = ({ readers, rewrites }: Changers, request: ChangeRequest): Promise<HeldChange> =>
  rewrites?.change(request) ?? readers.change(request);

/** Map hits by file in the order of their first hit, then the common-event hits. */
function groupByFile(results: readonly SearchResult[], errors: string[]): [string, SearchResult[]][] {
  const groups = new Map<string, SearchResult[]>();
  const common: SearchResult[] = [];
  for (const result of results) {
    if (result.targetType === "commonEvent") {
      common.push(result);
    } else if (result.mapFile) {
      const group = groups.get(result.mapFile);
      if (group) group.push(result);
      else groups.set(result.mapFile, [result]);
    } else {
      errors.push(`${result.mapName ?? "?"}: ${skipText({ why: "changed" }, result, "unknown", "")}`);
    }
  }
  const files = [...groups];
  if (common.length > 0) files.push([COMMON_EVENTS, common]);
  return files;
}

class TemplateNames {
  private names: Promise<Record<string, { name?: unknown }>> | undefined;
  constructor(private readonly projectPath: string) {}

  async nameOf(template: TemplateLink): Promise<string> {
    this.names ??= loadTemplates(this.projectPath);
    const name = (await this.names)[templateId(template.mapId, template.eventId)]?.name;
    return typeof name === "string" && name.trim() !== "" ? name : refName(template);
  }
}

async function reasonText(
  reason: SkipReason,
  result: SearchResult,
  run: Run,
  templates: TemplateNames,
): Promise<string> {
  const template = reason.why === "template" ? await templates.nameOf(reason.template) : "";
  return skipText(reason, result, run.engineType, template);
}

// Files read and changed at once, and writes under way at most: whichever is read first is changed
// and written first. Twice as many files at once made the large replacement slower, in the window
// and in Chromium alike (measured alternately): their reads then contend with the others' changes.
const FILES_UNDER_WAY = 12;
const WRITES_UNDER_WAY = 12;

/** The texts of a file's notes, in their order. */
async function noteTexts(
  notes: readonly ChangeNote[],
  results: readonly SearchResult[],
  run: Run,
  templates: TemplateNames,
): Promise<string[]> {
  const texts: string[] = [];
  for (const note of notes) {
    if ("ghostsLeft" in note) texts.push(ghostsLeftText(note.target, note.ghostsLeft));
    else texts.push(await reasonText(note.reason, results[note.at], run, templates));
  }
  return texts;
}

async function runReplacement(run: Run, results: readonly SearchResult[]): Promise<ReplaceOutcome> {
  const templates = new TemplateNames(run.projectPath);
  const errors: string[] = [];
  const fitting: SearchResult[] = [];
  for (const result of results) {
    if (result.markerComment)
      errors.push(`${result.mapFile ?? COMMON_EVENTS}: ${skipText({ why: "marker" }, result, run.engineType, "")}`);
    else fitting.push(result);
  }
  const files = groupByFile(fitting, errors);
  const changers: Changers = {
    readers: readersFor(files.length),
    rewrites: heldRewrites(run.projectPath, run.engineType),
  };
  const { timings } = run;
  // Each file's messages, in file order, whatever order the files end in.
  const messages = files.map((): string[] => []);
  const failed = (n: number, error: unknown) => {
    console.error(`Failed to replace ${run.what} in ${files[n][0]}:`, error);
    messages[n].push(`${files[n][0]}: ${errorText(error)}`);
  };
  let successCount = 0;
  // The files written whose digests of the new text are kept: the refresh reads only the others.
  const kept = new Set<string>();

  const write = async (n: number, held: HeldChange, changed: number) => {
    const file = files[n][0];
    const answer = await held.write();
    timings.writeMs = Math.max(timings.writeMs, performance.now() - run.started);
    if ("error" in answer) return failed(n, answer.error);
    // Only what reached the disk counts.
    successCount += changed;
    if (answer.digest !== undefined && keepDigest(run.projectPath, file, answer.digest)) kept.add(file);
  };

  /** The file's change, held for its write; undefined when it failed or has nothing to write. */
  const changeOf = async (n: number): Promise<{ held: HeldChange; changed: number } | undefined> => {
    const [file, group] = files[n];
    let indexed: IndexedCommands | undefined;
    try {
      indexed = await run.indexed?.(file, group);
    } catch (error) {
      return void failed(n, error);
    }
    const held = await changeWith(changers, {
      projectPath: run.projectPath,
      file,
      results: group,
      replacement: run.replacement,
      indexed,
    });
    const { answer } = held;
    // The text had arrived when the reader began to locate its entries.
    const arrived = performance.now() - run.started - answer.locateMs - answer.changeMs;
    timings.readMs = Math.max(timings.readMs, arrived);
    timings.locateMs += answer.locateMs;
    timings.changeMs += answer.changeMs;
    if ("failed" in answer) return void failed(n, answer.failed);
    if (answer.excerpt) timings.excerpts++;
    else timings.wholes++;
    messages[n].push(...(await noteTexts(answer.notes, group, run, templates)).map((text) => `${file}: ${text}`));
    return answer.writes ? { held, changed: answer.changed } : undefined;
  };

  const order = spreadOverHolders(files.length, (n) => changers.rewrites?.holderOf(files[n][0]));
  let next = 0;
  const writes = new Set<Promise<void>>();
  const lane = async () => {
    while (next < order.length) {
      const n = order[next++];
      const change = await changeOf(n);
      if (!change) continue;
      // The next file is read while this one is written.
      const writing: Promise<void> = write(n, change.held, change.changed).finally(() => writes.delete(writing));
      writes.add(writing);
      while (writes.size > WRITES_UNDER_WAY) await Promise.race(writes);
    }
  };
  await Promise.all(Array.from({ length: Math.min(FILES_UNDER_WAY, files.length) }, lane));
  await Promise.all(writes);
  const refreshing = performance.now();
  if (successCount > 0) await refreshSearchSource(run.projectPath, run.engineType, kept, changers.rewrites);
  timings.refreshMs += performance.now() - refreshing;
  return { successCount, errors: [...errors, ...messages.flat()] };
}

/**
 * The files' order of work: in turn from each worker that holds some of them (then those none
 * holds), so that the files under way keep every worker busy; the workers hold the maps in runs.
 */
function spreadOverHolders(count: number, holderOf: (n: number) => number | undefined): number[] {
  const byHolder = new Map<number | undefined, number[]>();
  for (let n = 0; n < count; n++) {
    const holder = holderOf(n);
    const own = byHolder.get(holder);
    if (own) own.push(n);
    else byHolder.set(holder, [n]);
  }
  const runs = [...byHolder.values()];
  const order: number[] = [];
  for (let i = 0; order.length < count; i++) for (const run of runs) if (i < run.length) order.push(run[i]);
  return order;
}

function isLineIndex(value: unknown): value is number {
  return typeof value === "number" && Number.isInteger(value) && value >= 0;
}

export async function replaceCommands(
  projectPath: string,
  results: readonly SearchResult[],
  replacement: ReplacementCommand | null | undefined,
  options: CommandRunOptions = {},
): Promise<ReplaceOutcome> {
  if (!projectPath || results.length === 0 || !replacement || !Number.isInteger(replacement.code))
    return { successCount: 0, errors: [] };
  const fitting = results.filter((r) => r.matchType === "command" && isLineIndex(r.lineIndex));
  if (fitting.length === 0) return { successCount: 0, errors: [] };
  const engineType = options.engineType ?? "unknown";
  const { filter, indexedCommands } = options;
  return runReplacement(
    {
      projectPath,
      engineType,
      timings: options.timings ?? noReplaceTimings(),
      started: performance.now(),
      what: "commands",
      replacement: { what: "commands", engineType, command: replacement, filter },
      indexed: indexedCommands ?? undefined,
    },
    fitting,
  );
}

export async function replaceAssets(
  projectPath: string,
  results: readonly SearchResult[],
  searchText: string,
  newName: string,
  exact = false,
  options: { engineType?: EngineType; timings?: ReplaceTimings } = {},
): Promise<ReplaceOutcome> {
  if (!projectPath || results.length === 0 || searchText.trim() === "" || newName.trim() === "")
    return { successCount: 0, errors: [] };
  const fitting = results.filter(
    (r): r is SearchResult & { assetTarget: NonNullable<SearchResult["assetTarget"]> } =>
      r.matchType === "asset" && r.assetTarget !== undefined,
  );
  if (fitting.length === 0) return { successCount: 0, errors: [] };
  const engineType = options.engineType ?? "unknown";
  return runReplacement(
    {
      projectPath,
      engineType,
      timings: options.timings ?? noReplaceTimings(),
      started: performance.now(),
      what: "assets",
      replacement: { what: "assets", engineType, searchText, newName, exact },
    },
    fitting,
  );
}
