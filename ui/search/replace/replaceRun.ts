// Running a replacement over the files the hits name: each map file, then CommonEvents.yaml, is
// read once, changed at the addressed nodes and written once (whole, with no line folding) when
// something changed. Files are done one after another, so memory stays bounded by the largest.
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
import { clearSearchIndexCache } from "../indexing/loadSearchIndex";
import { listOf, pagesOf } from "../indexing/plainValues";
import type { PlainRecord, SearchIndex } from "../indexing/searchIndex";
import type { SearchResult, TemplateLink } from "../results/searchResult";
import { replaceAssetInDocument } from "./assetInDocument";
import { replaceCommandInDocument } from "./commandInDocument";
import { eventNode, itemAt, mapValue, plainOf } from "./documentPlaces";
import { eventLinks, masterLineOf, rememberReadEvents } from "./mapEvents";
import type { ReplacementCommand } from "./parameterValues";
import { ghostsLeftText, skipText } from "./skipMessages";
import type { AssetPlace, SkipReason, TargetOutcome, TargetPlace } from "./targetOutcome";

export interface ReplaceOutcome {
  successCount: number;
  errors: string[];
}

export interface CommandRunOptions {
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

function parseFile(file: string, text: string): FileWork {
  if (file === COMMON_EVENTS) {
    const { doc } = parseYamlList(text);
    if (doc.errors.length > 0) throw new Error(doc.errors[0].message.split("\n")[0]);
    return { doc, write: () => stringifyYamlDocument(doc, 0) };
  }
  const { doc, plain } = parseYamlDocument(text);
  if (doc.errors.length > 0) throw new Error(doc.errors[0].message.split("\n")[0]);
  rememberReadEvents(doc, plain);
  return { doc, write: () => stringifyYamlMappingDocument(doc) };
}

/** What one file's targets came to: the text to write (when something changed) and the reports. */
interface FileChange {
  text?: string;
  changed: number;
  reports: string[];
}

async function changeFile(
  run: Run,
  file: string,
  text: string,
  results: SearchResult[],
  templates: TemplateNames,
): Promise<FileChange> {
  const work = parseFile(file, text);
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

type Read = { text: string } | { error: unknown };

function readText(projectPath: string, file: string): Promise<Read> {
  return readProjectFile(projectPath, `YAML/${file}`).then(
    (text) => ({ text }),
    (error: unknown) => ({ error }),
  );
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
  // Each file's messages, in file order, whenever its read, change or write ends.
  const messages = files.map((): string[] => []);
  const failed = (n: number, error: unknown) => {
    console.error(`Failed to replace ${run.what} in ${files[n][0]}:`, error);
    messages[n].push(`${files[n][0]}: ${errorText(error)}`);
  };
  let successCount = 0;
  // While a file is changed, the next one is read and the one before is written.
  let reading = files.length > 0 ? readText(run.projectPath, files[0][0]) : undefined;
  let writing: Promise<void> = Promise.resolve();
  for (let n = 0; n < files.length; n++) {
    const [file, group] = files[n];
    const read = await reading!;
    reading = n + 1 < files.length ? readText(run.projectPath, files[n + 1][0]) : undefined;
    if ("error" in read) {
      failed(n, read.error);
      continue;
    }
    let change: FileChange;
    try {
      change = await changeFile(run, file, read.text, group, templates);
    } catch (error) {
      failed(n, error);
      continue;
    }
    messages[n].push(...change.reports);
    await writing;
    const text = change.text;
    if (text === undefined) continue;
    writing = writeProjectFile(run.projectPath, `YAML/${file}`, text).then(
      // Only what reached the disk counts.
      () => void (successCount += change.changed),
      (error: unknown) => failed(n, error),
    );
  }
  await writing;
  if (successCount > 0) clearSearchIndexCache();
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
  options: { engineType?: EngineType } = {},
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
