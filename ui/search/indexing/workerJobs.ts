// What a reading worker answers to each job of the page (parseWorker.ts wires it to the worker's
// messages): a batch of files read as values by the host, each digested here; a file read by path
// through the files the page lent it, or a text given; and a replacement's change of a file and
// its write (changeJob.ts), so that neither text comes to the page's thread; and the jobs of the
// part of the search index it holds (heldShard.ts), which keeps aside a map of it as written. Without lent files, or for a digest it does
// not know, it asks the page to do the job itself.
import {
  HeldChanges,
  type ChangeAnswer,
  type ChangeRequest,
  type FileAccess,
  type FileValues,
  type WriteAnswer,
} from "../replace/changeJob";
import {
  answersOfText,
  type AnyValueDigest,
  type ValueAnswer,
  type ValuesJob,
} from "../../foundation/host/values/valueAnswers";
import { entryLines, type ValueEntry } from "../../foundation/host/values/hostValues";
import { answerFileRead, answerRead, isFileRequest, type ReadAnswer, type ReadRequest } from "./fileReader";
import { VALUE_DIGESTS } from "./valueDigests";
import type { Spliced } from "../replace/fileExcerpt";
import type { MapFileEntry } from "./buildIndex";
import { HeldShard, type ShardFiles, type ShardJob, type ShardReply } from "./heldShard";

export type WorkerJob =
  | { read: ReadRequest }
  | { values: ValuesJob }
  | { change: ChangeRequest }
  | { writeHeld: number; keepAs?: MapFileEntry }
  | { shard: ShardJob };
export type WorkerRequest = WorkerJob & { id: number };
export type WorkerAnswer = { id: number } & (
  | { read: ReadAnswer }
  | { values: ValueAnswer[] }
  | { changed: ChangeAnswer }
  | { written: WriteAnswer }
  | { shard: ShardReply }
  | { retry: true }
);

export type JobReplier = (job: WorkerRequest) => Promise<WorkerAnswer>;

/** A batch read's answer text (read_project_values), from the channel the page lent. */
export type ValuesRead = (projectPath: string, relativePaths: string[], leaveOut: string[]) => Promise<string>;

export interface WorkerFiles extends Omit<FileAccess, "values"> {
  values: ValuesRead;
}

/** One file's entry of a batch read, for a replacement's change. */
function oneFileValues(values: ValuesRead): FileValues {
  return async (projectPath, relativePath, leaveOut) => {
    const lines = entryLines(await values(projectPath, [relativePath], leaveOut));
    if (lines.length !== 1) throw new Error("The host answered another number of files.");
    return JSON.parse(lines[0]) as ValueEntry;
  };
}

/** The shard's reads through the lent channel: the batch read's entries, and the file's text. */
function shardFiles(files: WorkerFiles): ShardFiles {
  return {
    values: async (projectPath, relativePaths, leaveOut) =>
      entryLines(await files.values(projectPath, relativePaths, leaveOut)).map(
        (line) => JSON.parse(line) as ValueEntry,
      ),
    read: files.read,
  };
}

/** The worker's answers, reading and writing through `files` once the page has lent them. */
export function workerJobs(
  files: WorkerFiles | undefined,
  digests: Readonly<Record<string, AnyValueDigest>> = VALUE_DIGESTS,
): JobReplier {
  const changes = files && new HeldChanges({ ...files, values: oneFileValues(files.values) });
  const shard = new HeldShard();
  const reading = files && shardFiles(files);
  const reply = async (job: WorkerRequest): Promise<WorkerAnswer> => {
    const { id } = job;
    if ("shard" in job) {
      if ("hold" in job.shard && !reading) return { id, retry: true };
      return { id, shard: await shard.answer(job.shard, reading) };
    }
    if ("values" in job) {
      const digest = Object.hasOwn(digests, job.values.digest) ? digests[job.values.digest] : undefined;
      if (!files || !digest) return { id, retry: true };
      const { projectPath, relativePaths, leaveOut } = job.values;
      return {
        id,
        values: answersOfText(await files.values(projectPath, relativePaths, leaveOut), job.values, digest),
      };
    }
    if ("read" in job) {
      if (!isFileRequest(job.read)) return { id, read: answerRead(job.read) };
      return files ? { id, read: await answerFileRead(job.read, files.read) } : { id, retry: true };
    }
    if (!changes)
      return "change" in job ? { id, retry: true } : { id, written: { error: "The reader holds no text." } };
    if ("change" in job) return { id, changed: await changes.change(job.change) };
    // A map of the index this worker holds is kept aside as written, for the page to adopt.
    const { keepAs } = job;
    const keep = keepAs && ((projectPath: string, written: Spliced) => shard.keepWritten(projectPath, keepAs, written));
    return { id, written: await changes.write(job.writeHeld, keep) };
  };
  return async (job) => {
    try {
      return await reply(job);
    } catch {
      // A read or change is done again by the page; a write that failed is not.
      return "writeHeld" in job ? { id: job.id, written: { error: "The write failed." } } : { id: job.id, retry: true };
    }
  };
}

/** The answer sent instead when `reply` cannot be passed back. A change is not made again: its file is reported. */
export function fallbackAnswer(reply: WorkerAnswer): WorkerAnswer {
  const { id } = reply;
  if ("written" in reply) return { id, written: {} };
  if ("changed" in reply)
    return { id, changed: { failed: "The reader could not answer.", readMs: 0, locateMs: 0, changeMs: 0 } };
  // Digests that cannot be cloned are made again by the page.
  return { id, retry: true };
}
