// What a reading worker does with one file's text, and what the page does itself when it has no
// workers: the file's fingerprint and, unless the page holds a digest of that same fingerprint,
// its content for the index (a map's fields, or another file's plain values). The content travels
// as JSON text wherever JSON carries it unchanged, since the page decodes that far faster than a
// cloned value.
import { errorText } from "../../foundation/host/bridge";
import type { EntrySpan, SpanPlan } from "../../foundation/yaml/yamlValueReader";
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
export type ReadAnswer = { ms: number; readMs?: number; spans?: EntrySpan[]; text?: string } &
  /** `fingerprint`: another fingerprint of the same text, which the page keeps from now on. */
  (
    | { same: true; fingerprint?: string }
    | { fingerprint: string; json: string }
    | { fingerprint: string; content: unknown }
    | { fingerprint: string; error: string }
    | { unreadable: string }
  );

export const isFileRequest = (request: ReadRequest): request is FileRequest => "relativePath" in request;

/**
 * A file as read: its text, and the fingerprint of the bytes it came in when those stand for the
 * text (a deflated answer), so that an unchanged file need not be inflated or decoded.
 */
export interface FileBody {
  fingerprint?: string;
  text(): Promise<string>;
}

export type FileRead = (projectPath: string, relativePath: string) => Promise<string | FileBody>;

const bodyOf = (read: string | FileBody): FileBody => (typeof read === "string" ? { text: async () => read } : read);

/** A file request answered once its text is read with `read`; a failed read answers why. */
export async function answerFileRead(
  { kind, projectPath, relativePath, known, spans, withText }: FileRequest,
  read: FileRead,
): Promise<ReadAnswer> {
  const start = performance.now();
  let text: string;
  let body: FileBody;
  let unchanged: boolean;
  try {
    body = bodyOf(await read(projectPath, relativePath));
    unchanged = body.fingerprint !== undefined && body.fingerprint === known;
    if (unchanged && !spans && !withText) return { same: true, ms: 0, readMs: performance.now() - start };
    text = await body.text();
  } catch (error) {
    return { unreadable: errorText(error), ms: 0, readMs: performance.now() - start };
  }
  const readMs = performance.now() - start;
  // Unchanged bytes are an unchanged text: the text is then known by its own fingerprint too.
  const knownText = unchanged ? fingerprintOf(text) : known;
  const answer = withBodyPrint(answerRead({ kind, text, known: knownText, spans }), body.fingerprint);
  return withText ? { ...answer, readMs, text } : { ...answer, readMs };
}

// A digest made from a deflated answer is kept under the fingerprint of its bytes, so that the
// next load finds the file unchanged without inflating it.
function withBodyPrint(answer: ReadAnswer, fingerprint: string | undefined): ReadAnswer {
  if (fingerprint === undefined || "unreadable" in answer) return answer;
  return { ...answer, fingerprint };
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
