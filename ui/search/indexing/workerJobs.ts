// What a reading worker answers to each job of the page (parseWorker.ts wires it to the worker's
// messages): a file read by path through the files the page lent it, or a text given; and a
// replacement's change of a file and its write (changeJob.ts), so that neither text comes to the
// page's thread. Without lent files it asks the page to do a file's job itself.
import {
  HeldChanges,
  type ChangeAnswer,
  type ChangeRequest,
  type FileAccess,
  type WriteAnswer,
} from "../replace/changeJob";
import { answerFileRead, answerRead, isFileRequest, type ReadAnswer, type ReadRequest } from "./fileReader";

export type WorkerJob = { read: ReadRequest } | { change: ChangeRequest } | { writeHeld: number };
export type WorkerRequest = WorkerJob & { id: number };
export type WorkerAnswer = { id: number } & (
  { read: ReadAnswer } | { changed: ChangeAnswer } | { written: WriteAnswer } | { retry: true }
);

export type JobReplier = (job: WorkerRequest) => Promise<WorkerAnswer>;

/** The worker's answers, reading and writing through `files` once the page has lent them. */
export function workerJobs(files: FileAccess | undefined): JobReplier {
  const changes = files && new HeldChanges(files);
  const reply = async (job: WorkerRequest): Promise<WorkerAnswer> => {
    const { id } = job;
    if ("read" in job) {
      if (!isFileRequest(job.read)) return { id, read: answerRead(job.read) };
      return files ? { id, read: await answerFileRead(job.read, files.read) } : { id, retry: true };
    }
    if (!changes)
      return "change" in job ? { id, retry: true } : { id, written: { error: "The reader holds no text." } };
    if ("change" in job) return { id, changed: await changes.change(job.change) };
    return { id, written: await changes.write(job.writeHeld) };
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
  return { id, retry: true };
}
