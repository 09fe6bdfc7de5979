// What a project-wide reader keeps of each file it asks the host's batch read for: a digest of the
// file's plain values, made where the answer is taken in (on a reading worker, as a rule), so
// that only the digest crosses to the page. The digest travels as JSON text wherever JSON carries
// it unchanged, since the page decodes that far faster than a cloned value.
//
//   const digest: ValueDigest<TemplateRef> = { name: "templateCopies", digest: (plain, ref) => … };
//   answersOfText(text, job, digest.digest)   the answers to a job, from the command's answer text
import { fingerprintOf } from "../fileFingerprint";
import { entryLines, plainOfEntry, type ValueEntry } from "./hostValues";

/** A digest of a file's plain values, known to the reading workers by its name. */
export interface ValueDigest<A = undefined> {
  name: string;
  digest(plain: unknown, args: A): unknown;
  /**
   * The digest of a file's value from its entry's JSON text alone, where that tells it (the value
   * cannot hold what the digest looks for, say), so that the entry is not parsed.
   */
  ofEntryText?(line: string, args: A): { content: unknown } | undefined;
}

/** One batch read: the files (paths under the project), and the digest to make of each. */
export interface ValuesJob {
  projectPath: string;
  relativePaths: string[];
  /** Root keys the host leaves out of each file's value. */
  leaveOut: string[];
  digest: string;
  args?: unknown;
  /** For each file, the fingerprint of the digest the page holds, if it holds one ("" for one made without). */
  known?: (string | undefined)[];
}

/**
 * `fingerprint`: of the file's answer, where it is known (the page keeps the digest under it);
 * `ms`: the file's share of the time its batch took to take in. `asText`: the host's reading may
 * not be the page's (the text did not parse there, or uses aliases, which the page bounds by its
 * own rules), so the reader reads the file's text as it always has.
 */
export type ValueAnswer = { ms?: number } & (
  | { same: true }
  | { fingerprint?: string; json: string }
  | { fingerprint?: string; content: unknown }
  | { asText: string }
  | { unreadable: string }
);

/** A file's plain values as they are. */
export const WHOLE_VALUES: ValueDigest = { name: "whole", digest: (plain) => plain };

export type AnyValueDigest = ValueDigest<never>;

function answerOf(entry: ValueEntry, digest: AnyValueDigest, args: unknown, fingerprint?: string): ValueAnswer {
  if ("unreadable" in entry) return { unreadable: entry.unreadable };
  if ("unparsable" in entry) return { asText: entry.unparsable };
  if (entry.aliased) return { asText: "The file uses aliases." };
  const { plain, jsonSafe } = plainOfEntry(entry);
  const content = digest.digest(plain, args as never);
  return jsonSafe ? { fingerprint, json: JSON.stringify(content) ?? "null" } : { fingerprint, content };
}

const VALUE_ENTRIES = ['{"plain":', '{"value":'];
const ALIASED_END = ',"aliased":true}';

/** The digest the entry's text alone tells, for a value entry without aliases. */
function digestOfLine(
  line: string,
  digest: AnyValueDigest,
  args: unknown,
  fingerprint: string | undefined,
): ValueAnswer | undefined {
  if (!digest.ofEntryText || !VALUE_ENTRIES.some((start) => line.startsWith(start)) || line.endsWith(ALIASED_END))
    return undefined;
  const told = digest.ofEntryText(line, args as never);
  return told && { fingerprint, json: JSON.stringify(told.content) ?? "null" };
}

// An entry's fingerprint never equals a text's (digits first) or a deflated answer's (z first).
const entryPrint = (line: string) => `j${fingerprintOf(line)}`;

/** The answers to a job from the command's answer text; an entry whose fingerprint is known is not read. */
export function answersOfText(text: string, job: ValuesJob, digest: AnyValueDigest): ValueAnswer[] {
  const start = performance.now();
  const lines = entryLines(text);
  if (lines.length !== job.relativePaths.length) throw new Error("The host answered another number of files.");
  const answers = lines.map((line, i): ValueAnswer => {
    // Only a file whose digest the page holds can be found the same next time: the others' first
    // digest is not worth hashing the entry for.
    const known = job.known?.[i];
    const fingerprint = known === undefined ? undefined : entryPrint(line);
    if (fingerprint !== undefined && fingerprint === known) return { same: true };
    return (
      digestOfLine(line, digest, job.args, fingerprint) ??
      answerOf(JSON.parse(line) as ValueEntry, digest, job.args, fingerprint)
    );
  });
  const ms = (performance.now() - start) / Math.max(1, answers.length);
  for (const answer of answers) answer.ms = ms;
  return answers;
}

/** The same from entries already parsed (the page's own bridge): no fingerprints then. */
export function answersOfEntries(entries: readonly ValueEntry[], job: ValuesJob, digest: AnyValueDigest) {
  if (entries.length !== job.relativePaths.length) throw new Error("The host answered another number of files.");
  return entries.map((entry) => answerOf(entry, digest, job.args));
}

/** The digest an answer carries; nothing for a file not read or not parsed. */
export function contentOfAnswer(answer: ValueAnswer): unknown {
  if ("json" in answer) return JSON.parse(answer.json);
  return "content" in answer ? answer.content : undefined;
}
