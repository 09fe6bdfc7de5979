// How a load of the search index gets each file's digest: kept from an earlier load, or made from
// the host's batch read of the file's values on the reading workers. A file the host does not
// parse is read as text and parsed as the page parses it, so that it is used, or its problem
// reads, exactly as before.
//
//   const load = startLoad(projectPath, readers, digests, sourceOf, timings);
//   askValues(load, ["System.yaml", …], ["Map001.yaml", …]);   the batch reads start at once
//   const { digest, kept } = await freshDigest(load, "Map001.yaml", "map");
import { contentOfAnswer, errorText, readProjectFile, valueDigestsEach, WHOLE_VALUES } from "../../foundation/host";
import type { ValueAnswer, ValueDigest } from "../../foundation/host";
import { mapPartOf } from "./buildIndex";
import { intakeTurn } from "./intakeTurns";
import type { FileKind, ReadAnswer } from "./fileReader";
import { MAP_LEFT_OUT, SEARCH_MAP_DIGEST, type MapFields } from "./mapFields";
import type { FileReaders } from "./readerPool";

/** Where a load's time went, for the benchmarks. */
export interface LoadTimings {
  /** From the start until the last file's values (or text) had arrived. */
  readMs: number;
  /** Taking the values in and digesting them on the readers (workers), summed over the files. */
  parseMs: number;
  /** Taking the readers' answers in on the page. */
  answerMs: number;
  /** Building the index from them on the page. */
  buildMs: number;
  /** Files whose digest was kept from an earlier load. */
  kept: number;
}

/** A file's digest as made from its contents of that fingerprint: a map's part, or a file's plain values. */
export interface Digest {
  fingerprint: string;
  content?: unknown;
  /** The text did not parse. */
  error?: string;
  /** The file could not be read (no fingerprint then). */
  unreadable?: string;
}

/** How a build gets a file: read it, or keep the digest made before. */
export type Source = { read: true } | { keep: true };
export const READ: Source = { read: true };

interface Asked {
  answer: Promise<ValueAnswer>;
  /** The digest held when the values were asked for: the one an unchanged file keeps. */
  held?: Digest;
}

export interface Load {
  projectPath: string;
  readers: FileReaders;
  digests: Map<string, Digest>;
  sourceOf: (fileName: string) => Source;
  started: number;
  timings: LoadTimings;
  asked: Map<string, Asked>;
}

export const kindOf = (fileName: string): FileKind =>
  fileName === "System.yaml" || fileName === "MapInfos.yaml" || fileName === "CommonEvents.yaml" ? "plain" : "map";

/** Asks the host for the values of the files the load reads, all at once. */
export function askValues(load: Load, plainFiles: readonly string[], mapFiles: readonly string[]): void {
  ask(load, plainFiles, WHOLE_VALUES, []);
  ask(load, mapFiles, SEARCH_MAP_DIGEST, MAP_LEFT_OUT);
}

function ask(load: Load, fileNames: readonly string[], digest: ValueDigest, leaveOut: string[]): void {
  const names = fileNames.filter((name) => !("keep" in load.sourceOf(name) && load.digests.has(name)));
  if (names.length === 0) return;
  const held = names.map((name) => load.digests.get(name));
  const answers = valueDigestsEach(
    load.projectPath,
    names.map((name) => `YAML/${name}`),
    digest,
    undefined,
    { leaveOut, known: held.map((digest) => digest?.fingerprint) },
  );
  names.forEach((name, i) => load.asked.set(name, { answer: answers[i], held: held[i] }));
}

function arrived(load: Load, takenInMs: number): void {
  load.timings.readMs = Math.max(load.timings.readMs, performance.now() - load.started - takenInMs);
}

/** The file's digest as the source gives it: kept (perhaps under another fingerprint), or made afresh. */
export async function freshDigest(
  load: Load,
  fileName: string,
  kind: FileKind,
): Promise<{ digest: Digest; kept: boolean }> {
  const held = load.digests.get(fileName);
  if ("keep" in load.sourceOf(fileName) && held) return { digest: held, kept: true };
  const asked = load.asked.get(fileName);
  if (!asked) return textDigest(load, fileName, kind, held);
  const answer = await asked.answer;
  const ms = answer.ms ?? 0;
  arrived(load, ms);
  if ("unreadable" in answer) return { digest: { fingerprint: "", unreadable: answer.unreadable }, kept: false };
  load.timings.parseMs += ms;
  if ("same" in answer) return { digest: asked.held!, kept: true };
  if ("asText" in answer) return textDigest(load, fileName, kind, held);
  // Each file is taken in as a task of its own, between the page's frames.
  await intakeTurn();
  const start = performance.now();
  const content = contentOfAnswer(answer);
  const digest = {
    fingerprint: answer.fingerprint ?? "",
    content: kind === "map" ? mapPartOf(content as MapFields) : content,
  };
  load.timings.answerMs += performance.now() - start;
  return { digest, kept: false };
}

async function readText(load: Load, fileName: string): Promise<{ text: string } | { error: string }> {
  try {
    return { text: await readProjectFile(load.projectPath, `YAML/${fileName}`) };
  } catch (error) {
    return { error: errorText(error) };
  } finally {
    arrived(load, 0);
  }
}

/** The readers' answer for the file's text, read by the readers or here. */
async function textAnswer(load: Load, fileName: string, kind: FileKind, known?: string): Promise<ReadAnswer> {
  if (load.readers.readFiles) {
    const relativePath = `YAML/${fileName}`;
    const answer = await load.readers.read({ kind, projectPath: load.projectPath, relativePath, known });
    // The text had arrived when the reader began to answer it.
    arrived(load, answer.ms);
    return answer;
  }
  const read = await readText(load, fileName);
  if ("error" in read) return { unreadable: read.error, ms: 0 };
  return load.readers.read({ kind, text: read.text, known });
}

/** The digest of the file's text, parsed as the page parses it. */
async function textDigest(
  load: Load,
  fileName: string,
  kind: FileKind,
  held: Digest | undefined,
): Promise<{ digest: Digest; kept: boolean }> {
  const answer = await textAnswer(load, fileName, kind, held?.fingerprint);
  if ("unreadable" in answer) return { digest: { fingerprint: "", unreadable: answer.unreadable }, kept: false };
  load.timings.parseMs += answer.ms;
  if ("same" in answer) {
    const digest = answer.fingerprint === undefined ? held! : { ...held!, fingerprint: answer.fingerprint };
    return { digest, kept: true };
  }
  const start = performance.now();
  const digest = digestOfTextAnswer(answer, kind);
  load.timings.answerMs += performance.now() - start;
  return { digest, kept: false };
}

/** The digest a reader's answer to a file's text carries. */
export function digestOfTextAnswer(
  answer: Exclude<ReadAnswer, { same: true } | { unreadable: string }>,
  kind: FileKind,
): Digest {
  if ("error" in answer) return { fingerprint: answer.fingerprint, error: answer.error };
  const content = "json" in answer ? JSON.parse(answer.json) : answer.content;
  return { fingerprint: answer.fingerprint, content: kind === "map" ? mapPartOf(content as MapFields) : content };
}
