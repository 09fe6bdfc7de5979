// Running a replacement over the files the hits name: each map file, then CommonEvents.yaml, is
// read once, changed at the addressed nodes and written once (whole, with no line folding) when
// something changed. A map is changed through an excerpt of the entries its hits need
// (fileExcerpt.ts), located by a reading worker. A few files are under way at once, each changed
// as soon as it has been read and written in file order, so memory stays bounded. Afterwards
// the cached search index is brought up to date with the written files, whose digests the
// workers made while the writes went on.
//
//   replaceCommands(projectPath, results, replacement, { engineType, filter, index }) → ReplaceOutcome
//   replaceAssets(projectPath, results, searchText, newName, exact, { engineType })     → ReplaceOutcome
//
// Never rejects. `successCount` counts the targets changed in files that were written; `errors`
// holds one text ("file: message") per file that failed and per target left alone.
import type { Document } from "yaml";
import {
  errorText,
  parseYamlDocument,
  parseYamlList,
  readProjectFile,
  stringifyYamlDocument,
  stringifyYamlMappingDocument,
  writeProjectFile,
  type EngineType,
} from "../../foundation";
import { loadTemplates, refName, templateId } from "../../map";
import { matchesCommandFilter, type CommandFilter } from "../finders/commandFinder";
import type { ReadAnswer } from "../indexing/fileReader";
import { fingerprintOf } from "../indexing/fingerprint";
import { keepDigest, keepDigestOf, keptDigestOf, refreshSearchIndex } from "../indexing/loadSearchIndex";
import type { MapFields } from "../indexing/mapFields";
import { readersFor, type FileReaders } from "../indexing/readerPool";
import { listOf, pagesOf } from "../indexing/plainValues";
import type { PlainRecord, SearchIndex } from "../indexing/searchIndex";
import type { SearchResult, TemplateLink } from "../results/searchResult";
import { replaceAssetInDocument } from "./assetInDocument";
import { replaceCommandInDocument } from "./commandInDocument";
import { eventNode, itemAt, mapValue, plainOf } from "./documentPlaces";
import { COMMON_EVENT_SPANS, MAP_SPANS, commonEventsExcerpt, mapExcerpt, type Excerpt } from "./fileExcerpt";
import { eventLinks, masterLineOf, rememberReadEvents } from "./mapEvents";
import type { ReplacementCommand } from "./parameterValues";
import { ghostsLeftText, skipText } from "./skipMessages";
import type { AssetPlace, SkipReason, TargetOutcome, TargetPlace } from "./targetOutcome";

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
  /** Changing the files on the page: excerpts or whole files read as documents, changed, written out. */
  changeMs: number;
  /** From the start until the last file had been written. */
  writeMs: number;
  /** Bringing the cached index up to date at the end. */
  refreshMs: number;
  /** Files changed through an excerpt, and as whole documents. */
  excerpts: number;
  wholes: number;
}

export const noReplaceTimings = (): ReplaceTimings => ({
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
  /** The index the hits come from: each command must still be the one it held. */
  index?: SearchIndex | null;
}

const COMMON_EVENTS = "CommonEvents.yaml";

type Apply = (doc: Document, result: SearchResult) => TargetOutcome;

interface Run {
  projectPath: string;
  engineType: EngineType;
  /** "commands" or "assets", for the console. */
  what: string;
  apply: Apply;
  /** Identifies what a hit changes within its event's page, so a ghost's hit finds its master's. */
  spotKey: (result: SearchResult) => string;
  timings: ReplaceTimings;
  started: number;
}

function placeOf(result: SearchResult): TargetPlace {
  return {
    targetType: result.targetType,
    eventId: result.ghostEventId ?? result.eventId,
    pageIndex: result.pageIndex,
    lineIndex: result.lineIndex,
    commandCode: result.commandCode,
    commonEventId: result.commonEventId,
  };
}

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

/** The hit in the master that a ghost's hit copies, from the file as it is now. */
function masterHitOf(doc: Document, result: SearchResult): SearchResult | undefined {
  const master = eventNode(doc, result.eventId!);
  if (!master) return undefined;
  const { ghostEventId: _ghost, ...hit } = result;
  void _ghost;
  if (result.lineIndex === undefined) return hit;
  const links = eventLinks(doc, result.eventId!, master);
  const page = plainOf(doc, itemAt(mapValue(master, "pages"), result.pageIndex ?? 0));
  const line = masterLineOf(links, page, result.pageIndex ?? 0, result.lineIndex);
  return line === undefined ? undefined : { ...hit, lineIndex: line };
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

interface FileWork {
  doc: Document;
  write: () => string;
}

function parseFile(file: string, text: string, ready?: (doc: Document) => void): FileWork {
  if (file === COMMON_EVENTS) {
    const { doc } = parseYamlList(text);
    if (doc.errors.length > 0) throw new Error(doc.errors[0].message.split("\n")[0]);
    return { doc, write: () => stringifyYamlDocument(doc, 0) };
  }
  const { doc, plain } = parseYamlDocument(text);
  if (doc.errors.length > 0) throw new Error(doc.errors[0].message.split("\n")[0]);
  rememberReadEvents(doc, plain);
  ready?.(doc);
  return { doc, write: () => stringifyYamlMappingDocument(doc) };
}

/**
 * What one file's targets came to: the text to write (when something changed), what that text
 * reads as for the index when the change could tell it, and the reports.
 */
interface FileChange {
  text?: string;
  content?: unknown;
  changed: number;
  reports: string[];
}

async function changeFile(
  run: Run,
  file: string,
  text: string,
  results: SearchResult[],
  templates: TemplateNames,
  ready?: (doc: Document) => void,
): Promise<FileChange> {
  const work = parseFile(file, text, ready);
  const keyOf = (hit: SearchResult) =>
    `${hit.eventId}/${hit.pageIndex ?? 0}/${hit.lineIndex ?? "page"}/${run.spotKey(hit)}`;
  const done = new Set(results.filter((r) => r.ghostEventId === undefined).map(keyOf));
  const reports: string[] = [];
  let changed = 0;
  for (const result of results) {
    let target = result;
    if (result.ghostEventId !== undefined) {
      // A ghost is made from its master: its hit is the master's, replaced once for all copies.
      const master = masterHitOf(work.doc, result);
      if (master && done.has(keyOf(master))) continue;
      if (!master) {
        reports.push(await reasonText({ why: "ghost", masterId: result.eventId! }, result, run, templates));
        continue;
      }
      done.add(keyOf(master));
      target = master;
    }
    const outcome = run.apply(work.doc, target);
    if (outcome.kind === "changed") {
      changed++;
      if (outcome.ghostsLeft) reports.push(ghostsLeftText(target, outcome.ghostsLeft));
    } else if (outcome.kind === "skipped") {
      // The master no longer holds what its ghost showed.
      const inGhost = target !== result && outcome.reason.why === "changed";
      reports.push(
        await reasonText(
          inGhost ? { why: "ghost", masterId: result.eventId! } : outcome.reason,
          result,
          run,
          templates,
        ),
      );
    }
  }
  return {
    text: changed > 0 ? work.write() : undefined,
    changed,
    reports: reports.map((report) => `${file}: ${report}`),
  };
}

/** A file as read for its change: its text and, for a map in the known layout, where its entries stand. */
interface Prepared {
  text: string;
  excerpt?: (results: readonly SearchResult[]) => Excerpt | undefined;
}

type Read = Prepared | { error: unknown };

/** The file's text and where its entries stand: read by the readers themselves, or here. */
async function readAndLocate(
  run: Run,
  file: string,
  readers: FileReaders,
): Promise<{ text: string; answer: ReadAnswer } | { error: unknown }> {
  const { projectPath, timings } = run;
  const commonEvents = file === COMMON_EVENTS;
  const request = {
    kind: commonEvents ? ("plain" as const) : ("map" as const),
    known: keptDigestOf(projectPath, file)?.fingerprint,
    spans: commonEvents ? COMMON_EVENT_SPANS : MAP_SPANS,
  };
  if (readers.readFiles) {
    const answer = await readers.read({ ...request, projectPath, relativePath: `YAML/${file}`, withText: true });
    timings.readMs = Math.max(timings.readMs, performance.now() - run.started - answer.ms);
    if ("unreadable" in answer) return { error: answer.unreadable };
    if (answer.text !== undefined) return { text: answer.text, answer };
  }
  let text: string;
  try {
    text = await readProjectFile(projectPath, `YAML/${file}`);
  } catch (error) {
    return { error };
  } finally {
    timings.readMs = Math.max(timings.readMs, performance.now() - run.started);
  }
  return { text, answer: await readers.read({ ...request, text }) };
}

async function prepare(run: Run, file: string, readers: FileReaders): Promise<Read> {
  const { projectPath, timings } = run;
  const read = await readAndLocate(run, file, readers);
  if ("error" in read) return read;
  const { text, answer } = read;
  const commonEvents = file === COMMON_EVENTS;
  const kept = keptDigestOf(projectPath, file);
  timings.locateMs += answer.ms;
  const spans = answer.spans;
  if (!spans || "error" in answer || "unreadable" in answer) return { text };
  const content = "same" in answer ? kept!.content : "json" in answer ? JSON.parse(answer.json) : answer.content;
  if (!commonEvents) return { text, excerpt: (results) => mapExcerpt(text, spans, content as MapFields, results) };
  if (!Array.isArray(content)) return { text };
  return { text, excerpt: (results) => commonEventsExcerpt(text, spans, content, results) };
}

/** The file's change, made on an excerpt of it where one can be made, else on the whole text. */
async function changeWhole(
  run: Run,
  file: string,
  read: Prepared,
  group: SearchResult[],
  templates: TemplateNames,
): Promise<FileChange> {
  const excerpt = read.excerpt?.(group);
  if (excerpt) {
    try {
      const change = await changeFile(run, file, excerpt.text, group, templates, excerpt.ready);
      const spliced = change.text === undefined ? undefined : excerpt.spliced(change.text);
      if (change.text === undefined || spliced !== undefined) {
        run.timings.excerpts++;
        return { ...change, ...spliced };
      }
    } catch {
      // The whole file below says what is wrong with it.
    }
  }
  run.timings.wholes++;
  return changeFile(run, file, read.text, group, templates);
}

// Files read and changed at once: whichever is read first is changed first, so that a large file
// holds up only itself. Writes go out in file order, overlapping; changed files wait for their turn,
// up to a bound that keeps memory to a few dozen files.
const FILES_UNDER_WAY = 12;
const CHANGED_WAITING = 24;

/** Starts each file's write (or nothing) in file order, as the files come to hold one. */
class WriteTurns {
  private readonly writes: (((() => Promise<void>) | null) | undefined)[];
  private issued = 0;
  private readonly started: Promise<void>[] = [];
  private moved: (() => void)[] = [];

  constructor(count: number) {
    this.writes = new Array(count).fill(undefined);
  }

  /** File `n`'s write, or null when it has nothing to write. */
  give(n: number, write: (() => Promise<void>) | null): void {
    this.writes[n] = write;
    while (this.issued < this.writes.length && this.writes[this.issued] !== undefined) {
      const start = this.writes[this.issued];
      this.writes[this.issued++] = null;
      if (start) this.started.push(start());
    }
    for (const wake of this.moved.splice(0)) wake();
  }

  /** Waits while more than `most` changed files wait for their turn. */
  async room(most: number): Promise<void> {
    while (this.writes.filter((write) => typeof write === "function").length > most)
      await new Promise<void>((wake) => this.moved.push(wake));
  }

  /** Every write started, ended. */
  async ended(): Promise<void> {
    await Promise.all(this.started);
  }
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
  const readers = readersFor(files.length);
  const { timings } = run;
  // Each file's messages, in file order, whatever order the files end in.
  const messages = files.map((): string[] => []);
  const failed = (n: number, error: unknown) => {
    console.error(`Failed to replace ${run.what} in ${files[n][0]}:`, error);
    messages[n].push(`${files[n][0]}: ${errorText(error)}`);
  };
  let successCount = 0;
  // Each written file's text, or null once the digest of that text is kept.
  const written = new Map<string, string | null>();
  const kept: Promise<void>[] = [];
  const turns = new WriteTurns(files.length);

  /**
   * Writes the file; the digest of the text written, when the change told it (then only its
   * fingerprint is made) or the writer made it on the way.
   */
  const writeText = async (file: string, change: FileChange & { text: string }): Promise<ReadAnswer | undefined> => {
    const relativePath = `YAML/${file}`;
    const { text, content } = change;
    const told = (): ReadAnswer => ({ fingerprint: fingerprintOf(text), content, ms: 0 });
    if (!readers.write) {
      await writeProjectFile(run.projectPath, relativePath, text);
      return content === undefined ? undefined : told();
    }
    const kind = file === COMMON_EVENTS ? ("plain" as const) : ("map" as const);
    const request = { kind, projectPath: run.projectPath, relativePath, text, digest: content === undefined };
    const answer = await readers.write(request);
    if ("error" in answer) throw answer.error;
    if (content !== undefined) return told();
    // Written without a digest: the refresh makes it from the text.
    return answer.digest ?? { unreadable: "", ms: 0 };
  };

  const write = async (n: number, change: FileChange & { text: string }) => {
    const file = files[n][0];
    let digest: ReadAnswer | undefined;
    try {
      digest = await writeText(file, change);
    } catch (error) {
      return failed(n, error);
    } finally {
      timings.writeMs = Math.max(timings.writeMs, performance.now() - run.started);
    }
    // Only what reached the disk counts.
    successCount += change.changed;
    if (digest) {
      written.set(file, keepDigest(run.projectPath, file, digest) ? null : change.text);
    } else {
      written.set(file, change.text);
      const keeping = keepDigestOf(run.projectPath, file, change.text, readers);
      kept.push(keeping.then((held) => void (held && written.set(file, null))).catch(() => undefined));
    }
  };

  /** The file's change, or undefined when it failed or has nothing to write. */
  const changeOf = async (n: number): Promise<(FileChange & { text: string }) | undefined> => {
    const [file, group] = files[n];
    const read = await prepare(run, file, readers);
    if ("error" in read) return void failed(n, read.error);
    const changing = performance.now();
    try {
      const change = await changeWhole(run, file, read, group, templates);
      messages[n].push(...change.reports);
      return change.text === undefined ? undefined : { ...change, text: change.text };
    } catch (error) {
      return void failed(n, error);
    } finally {
      timings.changeMs += performance.now() - changing;
    }
  };

  let next = 0;
  const lane = async () => {
    while (next < files.length) {
      const n = next++;
      const change = await changeOf(n);
      turns.give(n, change ? () => write(n, change) : null);
      await turns.room(CHANGED_WAITING);
    }
  };
  await Promise.all(Array.from({ length: Math.min(FILES_UNDER_WAY, files.length) }, lane));
  await turns.ended();
  await Promise.all(kept);
  const refreshing = performance.now();
  if (successCount > 0) await refreshSearchIndex(run.projectPath, run.engineType, written);
  timings.refreshMs += performance.now() - refreshing;
  return { successCount, errors: [...errors, ...messages.flat()] };
}

function commandAt(list: readonly unknown[], line: number | undefined): unknown {
  return line === undefined ? undefined : list[line];
}

/** The commands hits name, as the index holds them. */
function indexedCommands(index: SearchIndex): (result: SearchResult) => unknown {
  const events = new Map<string, Map<unknown, PlainRecord>>();
  for (const map of index.maps) {
    const byId = new Map<unknown, PlainRecord>();
    for (const event of map.events) if (!byId.has(event.id)) byId.set(event.id, event);
    events.set(map.fileName, byId);
  }
  const commonEvents = new Map(index.commonEvents.map((c) => [c.id, c]));
  return (result) => {
    if (result.targetType === "commonEvent")
      return commandAt(commonEvents.get(result.commonEventId!)?.list ?? [], result.lineIndex);
    const event = events.get(result.mapFile ?? "")?.get(result.ghostEventId ?? result.eventId);
    return event ? commandAt(listOf(pagesOf(event)[result.pageIndex ?? 0]), result.lineIndex) : undefined;
  };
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
  const engineType = options.engineType ?? options.index?.engineType ?? "unknown";
  const { filter, index } = options;
  const found = index ? indexedCommands(index) : undefined;
  return runReplacement(
    {
      projectPath,
      engineType,
      timings: options.timings ?? noReplaceTimings(),
      started: performance.now(),
      what: "commands",
      spotKey: () => "command",
      apply: (doc, result) =>
        replaceCommandInDocument(doc, placeOf(result), replacement, {
          engineType,
          test:
            typeof result.commandCode === "number"
              ? (command) => matchesCommandFilter(command, result.commandCode!, filter)
              : undefined,
          expected: found?.(result),
        }),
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
      spotKey: (result) => {
        const target = result.assetTarget!;
        return `${target.assetType}/${target.subIndex ?? ""}/${target.moveRouteIndex ?? ""}/${target.mapProperty ?? ""}`;
      },
      apply: (doc, result) => {
        const place: AssetPlace = { ...placeOf(result), assetTarget: result.assetTarget! };
        return replaceAssetInDocument(doc, place, newName, searchText, exact, { engineType });
      },
    },
    fitting,
  );
}
