// What a reading worker does with one file's text, and what the page does itself when it has no
// workers: the file's fingerprint and, unless the page holds a digest of that same fingerprint,
// its content for the index (a map's fields, or another file's plain values). The content travels
// as JSON text wherever JSON carries it unchanged, since the page decodes that far faster than a
// cloned value.
import { errorText } from "../../foundation/bridge";
import type { EntrySpan, SpanPlan } from "../../foundation/yamlValueReader";
import { mapFieldsOf } from "./mapFields";
import { fingerprintOf } from "./fingerprint";
import { parsePlain } from "./parsePlain";

export type FileKind = "map" | "plain";

export interface TextRequest {
  kind: FileKind;
  text: string;
  /** The fingerprint of the digest the page holds for the file, if any. */
  known?: string;
  /** The entries to locate in the text, for a replacement. */
  spans?: SpanPlan;
}

/** A file the reader reads itself (a worker with the command channel); its text comes back with `withText`. */
export interface FileRequest {
  kind: FileKind;
  projectPath: string;
  relativePath: string;
  known?: string;
  spans?: SpanPlan;
  withText?: boolean;
}

export type ReadRequest = TextRequest | FileRequest;

/**
 * `ms`: the time the reader took to answer the text; `readMs`: the time it took to read the file
 * itself; `spans` when asked for and the text is in the known layout.
 */
export type ReadAnswer = { ms: number; readMs?: number; spans?: EntrySpan[]; text?: string } & (
  | { same: true }
  | { fingerprint: string; json: string }
  | { fingerprint: string; content: unknown }
  | { fingerprint: string; error: string }
  | { unreadable: string }
);

export const isFileRequest = (request: ReadRequest): request is FileRequest => "relativePath" in request;

/** A file request answered once its text is read with `read`; a failed read answers why. */
export async function answerFileRead(
  { kind, projectPath, relativePath, known, spans, withText }: FileRequest,
  read: (projectPath: string, relativePath: string) => Promise<string>,
): Promise<ReadAnswer> {
  const start = performance.now();
  let text: string;
  try {
    text = await read(projectPath, relativePath);
  } catch (error) {
    return { unreadable: errorText(error), ms: 0, readMs: performance.now() - start };
  }
  const readMs = performance.now() - start;
  const answer = answerRead({ kind, text, known, spans });
  return withText ? { ...answer, readMs, text } : { ...answer, readMs };
}

export function answerRead({ kind, text, known, spans }: TextRequest): ReadAnswer {
  const start = performance.now();
  const ms = () => performance.now() - start;
  const fingerprint = fingerprintOf(text);
  if (fingerprint === known && !spans) return { same: true, ms: ms() };
  const parsed = parsePlain(text, spans);
  if (parsed.error !== undefined) return { fingerprint, error: parsed.error, ms: ms() };
  if (fingerprint === known) return { same: true, ms: ms(), spans: parsed.spans };
  const content = kind === "map" ? mapFieldsOf(parsed.plain) : parsed.plain;
  if (parsed.jsonSafe) return { fingerprint, json: JSON.stringify(content), ms: ms(), spans: parsed.spans };
  return { fingerprint, content, ms: ms(), spans: parsed.spans };
}
