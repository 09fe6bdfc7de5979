// A reading worker of the search index: answers each file as fileReader.ts does, reading the
// files it is given by path through the channel the page lent it, and makes a replacement's
// change of a file and its write there too (changeJob.ts), so that neither text comes to the
// page's thread; or asks the page to do the job itself when it cannot, or when the answer cannot
// be passed back.
import { invokeLent, lentChannelOf } from "../../foundation/lentChannel";
import { HeldChanges, type ChangeAnswer, type ChangeRequest, type WriteAnswer } from "../replace/changeJob";
import {
  answerFileRead,
  answerRead,
  isFileRequest,
  type FileRequest,
  type ReadAnswer,
  type ReadRequest,
} from "./fileReader";
import { readLentFile } from "./lentFileBody";

export type WorkerJob = { read: ReadRequest } | { change: ChangeRequest } | { writeHeld: number };
export type WorkerRequest = WorkerJob & { id: number };
export type WorkerAnswer = { id: number } & (
  { read: ReadAnswer } | { changed: ChangeAnswer } | { written: WriteAnswer } | { retry: true }
);

const scope = self as unknown as {
  onmessage: ((event: MessageEvent<WorkerRequest | unknown>) => void) | null;
  postMessage(answer: WorkerAnswer): void;
};

interface Lent {
  read: (request: FileRequest) => Promise<ReadAnswer>;
  changes: HeldChanges;
}

let lent: Lent | undefined;

async function replyTo(job: WorkerRequest): Promise<WorkerAnswer> {
  const { id } = job;
  if ("read" in job) {
    if (!isFileRequest(job.read)) return { id, read: answerRead(job.read) };
    return lent ? { id, read: await lent.read(job.read) } : { id, retry: true };
  }
  if (!lent) return "change" in job ? { id, retry: true } : { id, written: { error: "The reader holds no text." } };
  if ("change" in job) return { id, changed: await lent.changes.change(job.change) };
  return { id, written: await lent.changes.write(job.writeHeld) };
}

// A change whose answer fails is not made again: its file is reported and nothing is written.
function fallbackOf(job: WorkerRequest, reply: WorkerAnswer): WorkerAnswer {
  const { id } = job;
  if ("written" in reply) return { id, written: {} };
  if ("changed" in reply)
    return { id, changed: { failed: "The reader could not answer.", readMs: 0, locateMs: 0, changeMs: 0 } };
  return { id, retry: true };
}

scope.onmessage = async (event) => {
  const channel = lentChannelOf(event.data);
  if (channel) {
    const read: Lent["read"] = (request) =>
      answerFileRead(request, (projectPath, relativePath) => readLentFile(channel, projectPath, relativePath));
    const changes = new HeldChanges({
      read: (projectPath, relativePath) => readLentFile(channel, projectPath, relativePath),
      write: (projectPath, relativePath, content) =>
        invokeLent(channel, "write_project_file", { projectPath, relativePath, content }),
    });
    lent = { read, changes };
    return;
  }
  const job = event.data as WorkerRequest;
  let reply: WorkerAnswer;
  try {
    reply = await replyTo(job);
  } catch {
    reply =
      "read" in job || "change" in job
        ? { id: job.id, retry: true }
        : { id: job.id, written: { error: "The write failed." } };
  }
  try {
    scope.postMessage(reply);
  } catch {
    scope.postMessage(fallbackOf(job, reply));
  }
};
