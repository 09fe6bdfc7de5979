// A replacement's work on one file, as a reading worker does it (or the page, without workers):
// the file read, then the host's values of it, its entries located on those (fileEntries.ts), the
// change made (fileChange.ts), and the new text held until its turn to be written, when it is
// written and its digest for the index made. The file's text and the new text stay where the job
// runs; only counts, notes and the digest come back.
//
//   const held = new HeldChanges({ read, write });
//   const answer = await held.change(request);       // { changed, notes, writes, key } or { failed }
//   const written = await held.write(answer.key);    // WriteAnswer, with the new text's digest
import { errorText } from "../../foundation/host/errorText";
import { carriedByJson } from "./carriedByJson";
import { answerRead, type FileBody, type FileRead, type ReadAnswer } from "../indexing/fileReader";
import type { ValueEntry } from "../../foundation/host/values/hostValues";
import { mapFieldsOf } from "../indexing/mapFields";
import type { SearchResult } from "../results/searchResult";
import { COMMON_EVENTS, changeFileText, type ChangeNote, type Replacement } from "./fileChange";
import { entriesOf, leftOutOf } from "./fileEntries";
import type { IndexedCommands } from "./indexedCommands";
import { commonEventsExcerpt, mapExcerpt, type Excerpt, type Spliced } from "./fileExcerpt";

export interface ChangeRequest {
  projectPath: string;
  /** The file's name under YAML/. */
  file: string;
  /** The file's hits, in result order. */
  results: SearchResult[];
  replacement: Replacement;
  indexed?: IndexedCommands;
}

export interface ChangeTimings {
  readMs: number;
  /** Reading the text's values to locate its entries. */
  locateMs: number;
  changeMs: number;
}

export type ChangeAnswer =
  /** The file could not be read or its text not changed: nothing is held or written. */
  | ({ failed: string } & ChangeTimings)
  | ({
      changed: number;
      notes: ChangeNote[];
      excerpt: boolean;
      /** A new text is held under `key` for its write. */
      writes: boolean;
      key: number;
    } & ChangeTimings);

/**
 * `error`: nothing was written. Otherwise the file was written; `digest` is its new text's, when
 * made; `keptAside` when the writer keeps the map as written for the held index to adopt.
 */
export type WriteAnswer = { error: string } | { digest?: ReadAnswer; keptAside?: true };

/** Keeps a file just written as its text reads; true when it was kept. */
export type KeepWritten = (projectPath: string, written: Spliced) => boolean;

export type FileWrite = (projectPath: string, relativePath: string, text: string) => Promise<unknown>;

/** A change made here, with the write of its new text for when its turn comes (call it once, when `answer.writes`). */
export interface HeldChange {
  answer: ChangeAnswer;
  write(): Promise<WriteAnswer>;
}

const NOT_HELD: WriteAnswer = { error: "The replacement's new text is no longer held." };

/** The write of a change that holds no text. */
export const nothingHeld = async (): Promise<WriteAnswer> => NOT_HELD;

/** One file's values as the host reads them, its root's `leaveOut` keys left out. */
export type FileValues = (projectPath: string, relativePath: string, leaveOut: string[]) => Promise<ValueEntry>;

export interface FileAccess {
  read: FileRead;
  write: FileWrite;
  /** Where the host's values are at hand: the entries are located on them instead of on the text. */
  values?: FileValues;
}

interface Held {
  projectPath: string;
  file: string;
  written: Spliced;
}

const textOf = async (read: string | FileBody): Promise<string> => (typeof read === "string" ? read : read.text());

function excerptOf(
  file: string,
  text: string,
  results: readonly SearchResult[],
  values: ValueEntry | undefined,
): Excerpt | undefined {
  const entries = entriesOf(file, text, values);
  if (!entries?.spans) return undefined;
  const { plain, spans } = entries;
  if (file !== COMMON_EVENTS) return mapExcerpt(text, spans, mapFieldsOf(plain), results);
  return Array.isArray(plain) ? commonEventsExcerpt(text, spans, plain, results) : undefined;
}

/**
 * The digest of a text written: from what the change told it reads as, else read from the text.
 * A told digest is kept under no fingerprint (""): hashing the whole new text cost more than its
 * change, and a load that reads the file through the host knows it by the fingerprint of its
 * values, not of its text, so it reads the file afresh either way.
 */
function digestOf(file: string, { text, content }: Spliced): ReadAnswer {
  const kind = file === COMMON_EVENTS ? "plain" : "map";
  if (content === undefined) return answerRead({ kind, text });
  const fingerprint = "";
  return carriedByJson(content)
    ? { fingerprint, json: JSON.stringify(content), ms: 0 }
    : { fingerprint, content, ms: 0 };
}

/** Changes made and held for their write, by key. */
export class HeldChanges {
  private readonly held = new Map<number, Held>();
  private nextKey = 0;

  constructor(private readonly access: FileAccess) {}

  async change({ projectPath, file, results, replacement, indexed }: ChangeRequest): Promise<ChangeAnswer> {
    const timings: ChangeTimings = { readMs: 0, locateMs: 0, changeMs: 0 };
    const start = performance.now();
    const path = `YAML/${file}`;
    let text: string;
    try {
      text = await textOf(await this.access.read(projectPath, path));
    } catch (error) {
      return { failed: errorText(error), ...timings, readMs: performance.now() - start };
    }
    // Read after the text, never before: values older than the text would let a target be checked
    // against what the text no longer holds. A failed read only costs reading the text as values.
    const entry = await this.access.values?.(projectPath, path, leftOutOf(file)).catch(() => undefined);
    timings.readMs = performance.now() - start;
    const locating = performance.now();
    const excerpt = excerptOf(file, text, results, entry);
    timings.locateMs = performance.now() - locating;
    const changing = performance.now();
    const changeMs = () => performance.now() - changing;
    try {
      const change = changeFileText(file, text, results, replacement, { indexed, excerpt });
      const key = this.nextKey++;
      if (change.written) this.held.set(key, { projectPath, file, written: change.written });
      const { changed, notes } = change;
      const writes = change.written !== undefined;
      return { changed, notes, excerpt: change.excerpt, writes, key, ...timings, changeMs: changeMs() };
    } catch (error) {
      return { failed: errorText(error), ...timings, changeMs: changeMs() };
    }
  }

  /** The change, with the write of the text it holds. */
  async changeHeld(request: ChangeRequest): Promise<HeldChange> {
    const answer = await this.change(request);
    return { answer, write: () => this.writeOf(answer) };
  }

  /** Writes the text the answer's change holds. */
  writeOf(answer: ChangeAnswer): Promise<WriteAnswer> {
    return "key" in answer ? this.write(answer.key) : Promise.resolve(NOT_HELD);
  }

  /** Writes the text held under `key`; the answer holds its digest unless that could not be made. */
  async write(key: number, keep?: KeepWritten): Promise<WriteAnswer> {
    const held = this.held.get(key);
    if (!held) return NOT_HELD;
    this.held.delete(key);
    try {
      await this.access.write(held.projectPath, `YAML/${held.file}`, held.written.text);
    } catch (error) {
      return { error: errorText(error) };
    }
    const keptAside = keep?.(held.projectPath, held.written) ? { keptAside: true as const } : {};
    try {
      return { digest: digestOf(held.file, held.written), ...keptAside };
    } catch {
      // Written all the same: the index reads the file again instead.
      return keptAside;
    }
  }
}
