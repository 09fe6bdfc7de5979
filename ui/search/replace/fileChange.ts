// One file's change by a replacement: its text read as an editable document (or an excerpt of it,
// fileExcerpt.ts), each target changed in result order (a ghost's hit through its master's, once
// for all copies), and the text written out when something changed. Everything it takes and
// answers is plain data and it loads without the screens, so that a reading worker can run it.
//
//   changeFileText(file, text, results, replacement, { indexed, excerpt }) → FileChange (throws on unreadable text)
import type { Document } from "yaml";
import type { EngineType } from "../../foundation/model/engineType";
import { parseYamlDocument, stringifyYamlMappingDocument } from "../../foundation/yaml/yamlDocument";
import { parseYamlList, stringifyYamlDocument } from "../../foundation/yaml/yamlList";
import { matchesCommandFilter, type CommandFilter } from "../finders/commandFinder";
import type { SearchResult } from "../results/searchResult";
import { replaceAssetInDocument } from "./assetInDocument";
import { replaceCommandInDocument } from "./commandInDocument";
import { eventNode, itemAt, mapValue, plainOf } from "./documentPlaces";
import type { Excerpt, Spliced } from "./fileExcerpt";
import { indexedCommandAt, type IndexedCommands } from "./indexedCommands";
import { eventLinks, masterLineOf, rememberReadEvents } from "./mapEvents";
import type { ReplacementCommand } from "./parameterValues";
import type { AssetPlace, SkipReason, TargetOutcome, TargetPlace } from "./targetOutcome";

export const COMMON_EVENTS = "CommonEvents.yaml";

/** What a replacement puts in place of its hits. */
export type Replacement = { engineType: EngineType } & (
  | {
      what: "commands";
      command: ReplacementCommand;
      /** The parameter conditions the hits were found with. */
      filter?: CommandFilter | null;
    }
  | { what: "assets"; searchText: string; newName: string; exact: boolean }
);

/** A target left alone (`at`: its place among the file's results), or a master changed without some of its copies. */
export type ChangeNote = { at: number; reason: SkipReason } | { target: SearchResult; ghostsLeft: number[] };

export interface FileChange {
  /** The text to write, when something changed; `content` is what it reads as, when the change tells it. */
  written?: Spliced;
  changed: number;
  notes: ChangeNote[];
  /** Changed through an excerpt rather than the whole text. */
  excerpt: boolean;
}

type Apply = (doc: Document, result: SearchResult) => TargetOutcome;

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

function applyOf(replacement: Replacement, indexed: IndexedCommands | undefined): Apply {
  const { engineType } = replacement;
  if (replacement.what === "assets") {
    const { newName, searchText, exact } = replacement;
    return (doc, result) => {
      const place: AssetPlace = { ...placeOf(result), assetTarget: result.assetTarget! };
      return replaceAssetInDocument(doc, place, newName, searchText, exact, { engineType });
    };
  }
  const { command, filter } = replacement;
  const found = indexed ? indexedCommandAt(indexed) : undefined;
  return (doc, result) =>
    replaceCommandInDocument(doc, placeOf(result), command, {
      engineType,
      test:
        typeof result.commandCode === "number"
          ? (line) => matchesCommandFilter(line, result.commandCode!, filter)
          : undefined,
      expected: found?.(result),
    });
}

/** Identifies what a hit changes within its event's page, so that a ghost's hit finds its master's. */
function spotKeyOf(replacement: Replacement): (result: SearchResult) => string {
  if (replacement.what === "commands") return () => "command";
  return (result) => {
    const target = result.assetTarget!;
    return `${target.assetType}/${target.subIndex ?? ""}/${target.moveRouteIndex ?? ""}/${target.mapProperty ?? ""}`;
  };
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

interface Parsed {
  doc: Document;
  write: () => string;
}

function parseFile(file: string, text: string, ready?: (doc: Document) => void): Parsed {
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

interface Targets {
  results: readonly SearchResult[];
  apply: Apply;
  spotKey: (result: SearchResult) => string;
}

function changeDocument(parsed: Parsed, { results, apply, spotKey }: Targets) {
  const keyOf = (hit: SearchResult) =>
    `${hit.eventId}/${hit.pageIndex ?? 0}/${hit.lineIndex ?? "page"}/${spotKey(hit)}`;
  const done = new Set(results.filter((r) => r.ghostEventId === undefined).map(keyOf));
  const notes: ChangeNote[] = [];
  let changed = 0;
  results.forEach((result, at) => {
    let target = result;
    if (result.ghostEventId !== undefined) {
      // A ghost is made from its master: its hit is the master's, replaced once for all copies.
      const master = masterHitOf(parsed.doc, result);
      if (master && done.has(keyOf(master))) return;
      if (!master) return void notes.push({ at, reason: { why: "ghost", masterId: result.eventId! } });
      done.add(keyOf(master));
      target = master;
    }
    const outcome = apply(parsed.doc, target);
    if (outcome.kind === "changed") {
      changed++;
      if (outcome.ghostsLeft) notes.push({ target, ghostsLeft: outcome.ghostsLeft });
    } else if (outcome.kind === "skipped") {
      // The master no longer holds what its ghost showed.
      const inGhost = target !== result && outcome.reason.why === "changed";
      notes.push({ at, reason: inGhost ? { why: "ghost", masterId: result.eventId! } : outcome.reason });
    }
  });
  return { text: changed > 0 ? parsed.write() : undefined, changed, notes };
}

export interface ChangeOptions {
  indexed?: IndexedCommands;
  /** The excerpt of the file for these results, where one can be made. */
  excerpt?: Excerpt;
}

/** The file's change, made on its excerpt where that lines up, else on the whole text. */
export function changeFileText(
  file: string,
  text: string,
  results: readonly SearchResult[],
  replacement: Replacement,
  { indexed, excerpt }: ChangeOptions = {},
): FileChange {
  const targets = { results, apply: applyOf(replacement, indexed), spotKey: spotKeyOf(replacement) };
  if (excerpt) {
    try {
      const change = changeDocument(parseFile(file, excerpt.text, excerpt.ready), targets);
      const written = change.text === undefined ? undefined : excerpt.spliced(change.text);
      if (change.text === undefined || written !== undefined)
        return { changed: change.changed, notes: change.notes, written, excerpt: true };
    } catch {
      // The whole text below says what is wrong with it.
    }
  }
  const change = changeDocument(parseFile(file, text), targets);
  const written = change.text === undefined ? undefined : { text: change.text };
  return { changed: change.changed, notes: change.notes, written, excerpt: false };
}
