// The part of the search index one reader holds: the map files it read, digested where they were
// parsed and kept there, so that their events never cross to the page. The page sends the maps'
// order and names and each query; only counts, hits, name lists and commands come back. A reading
// worker holds one (workerJobs.ts); so does the page for the files of a worker that stopped.
//
//   const shard = new HeldShard();
//   await shard.answer({ hold: { projectPath, engineType, files } }, files)   → each file's outcome
//   await shard.answer({ context })                               names, maps in the index's order
//   await shard.answer({ query: { asked, first } })               → counts and the first hits
//   shard.keepWritten(projectPath, entry, read)   a map this reader just wrote, kept aside
//   await shard.answer({ adopt: files })          → each kept map's outcome, held from now on (null: none kept)
import type { EngineType } from "../../foundation/model";
import type { ValueEntry } from "../../foundation/host/values/hostValues";
import { plainOfEntry } from "../../foundation/host/values/hostValues";
import type { DialogState, SearchScope } from "../dialog/dialogState";
import { findResults, scopedIndex } from "../finders/tabResults";
import { knownAssetNames } from "../finders/assetFinder";
import { characterGraphicNames } from "../finders/eventFinders";
import { keepMapSpots } from "../finders/assetPlaces";
import { carriedByJson } from "../replace/carriedByJson";
import type { Spliced } from "../replace/fileExcerpt";
import { indexedCommandsOf, type IndexedCommands } from "../replace/indexedCommands";
import type { SearchResult } from "../results/searchResult";
import { mapPartOf, searchMapFrom, type MapFileEntry, type MapPart } from "./buildIndex";
import { answerFileRead, answerRead, type FileRead, type ReadAnswer } from "./fileReader";
import { packHits, type HitsPart } from "./heldHits";
import { MAP_LEFT_OUT, mapFieldsOf, type MapFields } from "./mapFields";
import type { SearchFileProblem, SearchIndex, SearchMap } from "./searchIndex";
import type { SearchMapEntry } from "./searchSource";

/** How a shard reads: the host's batch read of values, and a file's text where the host's reading will not do. */
export interface ShardFiles {
  values(projectPath: string, relativePaths: string[], leaveOut: string[]): Promise<ValueEntry[]>;
  read: FileRead;
}

/** What the page learns of a file it gave a shard to hold: its problem for the index, if any. */
export interface HoldOutcome {
  held: boolean;
  problem?: SearchFileProblem;
}

export interface HeldContext {
  projectPath: string;
  engineType: EngineType;
  switches: readonly unknown[];
  variables: readonly unknown[];
  /** This shard's maps, in the index's order (by map id). */
  maps: readonly SearchMapEntry[];
}

export type ShardJob =
  | { hold: { projectPath: string; engineType: EngineType; files: MapFileEntry[] } }
  | { context: HeldContext }
  | { query: { asked: Asked; first: number } }
  | { rows: { asked: Asked; file: string; from: number; to: number } }
  | { all: { asked: Asked } }
  | { graphics: SearchScope }
  | { assets: SearchScope }
  | { commands: { file: string; results: SearchResult[] } }
  | { adopt: string[] }
  | { forget: true };

/** A query: the dialog's inputs, and the page's key of what its search reads (equal keys, equal hits). */
export interface Asked {
  state: DialogState;
  key: string;
}

/** The hits as they cross: JSON text where JSON carries them unchanged, else as they are. */
export type SentHits = { json: string } | { value: HitsPart };

export type ShardReply =
  | { outcomes: HoldOutcome[] }
  | { adopted: (HoldOutcome | null)[] }
  | { done: true }
  | { hits: SentHits }
  | { names: string[] }
  | { indexed: IndexedCommands };

interface HeldFile {
  part: MapPart;
  /** Its values hold nothing JSON would change (no NaN, infinity or -0). */
  jsonSafe: boolean;
  map: SearchMap;
  /** The engine whose asset spots the map keeps. */
  engineType: EngineType;
}

interface Found {
  key: string;
  byFile: Map<string, SearchResult[]>;
  /** The command each command hit describes, which the page describes in its language. */
  commandOf: Map<SearchResult, unknown>;
}

const DESCRIBED_AT = "\u0000described:";

export class HeldShard {
  private projectPath = "";
  // The engine of the project's last hold, whose asset spots a map keeps from when it is held.
  private engineType: EngineType = "unknown";
  private readonly files = new Map<string, HeldFile>();
  // The maps as the last context ordered them: queries keep to them until the next context, so
  // that a file read again does not change a search's answers halfway.
  private index: SearchIndex | undefined;
  private unsafe = new Set<string>();
  // The last query's hits, for the rows the page asks for next.
  private last: Found | undefined;
  // Maps this reader wrote for a replacement, from the text it wrote: held only once the page,
  // which knows of every other write of the file, adopts them; the next context drops the rest.
  private readonly written = new Map<string, { entry: MapFileEntry; fields: FieldsRead }>();

  async answer(job: ShardJob, files?: ShardFiles): Promise<ShardReply> {
    if ("hold" in job) {
      if (!files) throw new Error("The reader cannot read files.");
      return { outcomes: await this.hold(job.hold, files) };
    }
    if ("context" in job) {
      this.setContext(job.context);
      return { done: true };
    }
    if ("forget" in job) {
      this.forget("");
      return { done: true };
    }
    if ("adopt" in job) return { adopted: job.adopt.map((fileName) => this.adopt(fileName)) };
    if ("query" in job) return { hits: this.firstHits(job.query.asked, job.query.first) };
    if ("rows" in job) {
      const { asked, file, from, to } = job.rows;
      return { hits: this.sent([[file, (this.found(asked).byFile.get(file) ?? []).slice(from, to)]]) };
    }
    if ("all" in job) return { hits: this.sent([...this.found(job.all.asked).byFile]) };
    if ("graphics" in job) return { names: this.names(job.graphics, characterGraphicNames) };
    if ("assets" in job) return { names: this.names(job.assets, knownAssetNames) };
    const index = this.index ?? this.emptyIndex();
    return { indexed: indexedCommandsOf(index)(job.commands.file, job.commands.results) };
  }

  private async hold(
    { projectPath, engineType, files: entries }: { projectPath: string; engineType: EngineType; files: MapFileEntry[] },
    files: ShardFiles,
  ): Promise<HoldOutcome[]> {
    if (projectPath !== this.projectPath) this.forget(projectPath);
    this.engineType = engineType;
    const values = await files.values(
      projectPath,
      entries.map((entry) => `YAML/${entry.fileName}`),
      MAP_LEFT_OUT,
    );
    if (values.length !== entries.length) throw new Error("The host answered another number of files.");
    return Promise.all(entries.map((entry, i) => this.holdOne(projectPath, entry, values[i], files.read)));
  }

  private async holdOne(
    projectPath: string,
    entry: MapFileEntry,
    value: ValueEntry,
    read: FileRead,
  ): Promise<HoldOutcome> {
    const fields = await fieldsOf(projectPath, entry.fileName, value, read);
    return this.holdFields(entry, fields);
  }

  private holdFields(entry: MapFileEntry, fields: FieldsRead): HoldOutcome {
    const { fileName } = entry;
    this.files.delete(fileName);
    this.written.delete(fileName);
    if ("problem" in fields) return { held: false, problem: fields.problem };
    const part = mapPartOf(fields.fields);
    const { map, problem } = searchMapFrom(entry, part, {});
    if (!map) return { held: false, problem };
    // The spots are read as each map comes, not all at the context, which would end the load.
    keepMapSpots(map, this.engineType);
    this.files.set(fileName, { part, jsonSafe: fields.jsonSafe, map, engineType: this.engineType });
    return { held: true, problem };
  }

  /**
   * Keeps aside a map file this reader wrote, as the text written reads (its content, when the
   * change told it); false when it is not of the project held or does not read.
   */
  keepWritten(projectPath: string, entry: MapFileEntry, { text, content }: Spliced): boolean {
    if (projectPath !== this.projectPath || projectPath === "") return false;
    let fields: FieldsRead;
    try {
      fields =
        content === undefined
          ? fieldsOfAnswer(entry.fileName, answerRead({ kind: "map", text }))
          : { fields: content as MapFields, jsonSafe: carriedByJson(content) };
    } catch {
      return false;
    }
    if ("problem" in fields) return false;
    this.written.set(entry.fileName, { entry, fields });
    return true;
  }

  private adopt(fileName: string): HoldOutcome | null {
    const written = this.written.get(fileName);
    return written ? this.holdFields(written.entry, written.fields) : null;
  }

  /** The names and map order of the index just loaded. */
  private setContext(context: HeldContext): void {
    if (context.projectPath !== this.projectPath) this.forget(context.projectPath);
    this.written.clear();
    const maps: SearchMap[] = [];
    const unsafe = new Set<string>();
    for (const entry of context.maps) {
      const held = this.files.get(entry.fileName);
      if (!held) continue;
      if (held.engineType !== context.engineType) {
        held.map = searchMapFrom(entry, held.part, {}).map!;
        keepMapSpots(held.map, context.engineType);
        held.engineType = context.engineType;
      }
      held.map.mapName = entry.mapName;
      maps.push(held.map);
      if (!held.jsonSafe) unsafe.add(entry.fileName);
    }
    this.unsafe = unsafe;
    this.index = { ...this.emptyIndex(), ...context, maps, mapInfos: {} };
    this.last = undefined;
  }

  private emptyIndex(): SearchIndex {
    return {
      projectPath: this.projectPath,
      engineType: "unknown",
      switches: [],
      variables: [],
      commonEvents: [],
      mapInfos: {},
      maps: [],
      problems: [],
    };
  }

  /** The hits asked for, by map file in the index's order: the last query's when it asked the same. */
  private found({ state, key }: Asked): Found {
    if (this.last?.key === key) return this.last;
    const commands: unknown[] = [];
    const describe = (command: unknown) => `${DESCRIBED_AT}${commands.push(command) - 1}`;
    const byFile = new Map<string, SearchResult[]>();
    const commandOf = new Map<SearchResult, unknown>();
    for (const hit of this.index ? findResults(this.index, state, describe) : []) {
      if (hit.description.startsWith(DESCRIBED_AT))
        commandOf.set(hit, commands[Number(hit.description.slice(DESCRIBED_AT.length))]);
      const file = hit.mapFile ?? "";
      const hits = byFile.get(file);
      if (hits) hits.push(hit);
      else byFile.set(file, [hit]);
    }
    this.last = { key, byFile, commandOf };
    return this.last;
  }

  private firstHits(asked: Asked, first: number): SentHits {
    const { byFile } = this.found(asked);
    const shown: [string, SearchResult[]][] = [];
    let left = first;
    for (const [file, hits] of byFile) {
      if (left <= 0) break;
      shown.push([file, hits.slice(0, left)]);
      left -= hits.length;
    }
    const counts = [...byFile].map(([file, hits]): [string, number] => [file, hits.length]);
    return this.sent(shown, counts);
  }

  private sent(byFile: [string, SearchResult[]][], counts?: [string, number][]): SentHits {
    const commandOf = this.last?.commandOf ?? new Map<SearchResult, unknown>();
    const part: HitsPart = { byFile: [], commands: [], counts };
    let jsonSafe = true;
    byFile.forEach(([file, hits], f) => {
      if (this.unsafe.has(file)) jsonSafe = false;
      hits.forEach((hit, h) => {
        if (commandOf.has(hit)) part.commands.push([f, h, commandOf.get(hit)]);
      });
      part.byFile.push([file, packHits(hits.map((hit) => (commandOf.has(hit) ? { ...hit, description: "" } : hit)))]);
    });
    return jsonSafe ? { json: JSON.stringify(part) } : { value: part };
  }

  private names(scope: SearchScope, namesOf: (index: SearchIndex) => Set<string>): string[] {
    return this.index ? [...namesOf(scopedIndex(this.index, scope))] : [];
  }

  private forget(projectPath: string): void {
    this.projectPath = projectPath;
    this.files.clear();
    this.index = undefined;
    this.unsafe.clear();
    this.last = undefined;
    this.written.clear();
  }
}

type FieldsRead = { fields: MapFields; jsonSafe: boolean } | { problem: SearchFileProblem };

/** A map file's fields from its batch-read entry, or from its text parsed as the page parses it. */
async function fieldsOf(projectPath: string, fileName: string, value: ValueEntry, read: FileRead): Promise<FieldsRead> {
  if ("unreadable" in value) return { problem: { fileName, kind: "unreadable", error: value.unreadable } };
  if (!("unparsable" in value) && !value.aliased) {
    const { plain, jsonSafe } = plainOfEntry(value);
    return { fields: mapFieldsOf(plain), jsonSafe };
  }
  return fieldsOfAnswer(
    fileName,
    await answerFileRead({ kind: "map", projectPath, relativePath: `YAML/${fileName}` }, read),
  );
}

function fieldsOfAnswer(fileName: string, answer: ReadAnswer): FieldsRead {
  if ("unreadable" in answer) return { problem: { fileName, kind: "unreadable", error: answer.unreadable } };
  if ("error" in answer) return { problem: { fileName, kind: "unparsable", error: answer.error } };
  if ("json" in answer) return { fields: JSON.parse(answer.json) as MapFields, jsonSafe: true };
  if ("content" in answer) return { fields: answer.content as MapFields, jsonSafe: false };
  throw new Error("The reader found the file unchanged.");
}
