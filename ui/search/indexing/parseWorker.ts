// A reading worker of the search index: answers each file as fileReader.ts does, reading the
// files it is given by path through the channel the page lent it, and writes a replacement's
// files through it (fileWriter.ts) where it takes Blob bodies; or asks the page to do the job
// itself when it cannot, or when the answer cannot be passed back.
import { invokeLent, lentChannelOf, type LentChannel } from "../../foundation/lentChannel";
import { answerFileRead, answerRead, isFileRequest, type ReadAnswer, type ReadRequest } from "./fileReader";
import { answerFileWrite, type WriteAnswer, type WriteRequest } from "./fileWriter";
import { readLentFile } from "./lentFileBody";

export type WorkerJob = { read: ReadRequest } | { write: WriteRequest };
export type WorkerRequest = WorkerJob & { id: number };
export type WorkerAnswer =
  { id: number; read: ReadAnswer } | { id: number; written: WriteAnswer } | { id: number; retry: true };

const scope = self as unknown as {
  onmessage: ((event: MessageEvent<WorkerRequest | unknown>) => void) | null;
  postMessage(answer: WorkerAnswer): void;
};

let channel: LentChannel | undefined;

async function answerOf(request: ReadRequest): Promise<ReadAnswer | undefined> {
  if (!isFileRequest(request)) return answerRead(request);
  return channel
    ? answerFileRead(request, (projectPath, relativePath) => readLentFile(channel!, projectPath, relativePath))
    : undefined;
}

async function written(lent: LentChannel, request: WriteRequest): Promise<WriteAnswer> {
  return answerFileWrite(request, (projectPath, relativePath, content) =>
    invokeLent(lent, "write_project_file", { projectPath, relativePath, content }),
  );
}

async function replyTo(job: WorkerRequest): Promise<WorkerAnswer> {
  const { id } = job;
  if ("write" in job)
    return channel?.blobBodies ? { id, written: await written(channel, job.write) } : { id, retry: true };
  const answered = await answerOf(job.read);
  return answered ? { id, read: answered } : { id, retry: true };
}

scope.onmessage = async (event) => {
  const lent = lentChannelOf(event.data);
  if (lent) {
    channel = lent;
    return;
  }
  const job = event.data as WorkerRequest;
  let reply: WorkerAnswer;
  try {
    reply = await replyTo(job);
  } catch {
    reply = { id: job.id, retry: true };
  }
  try {
    scope.postMessage(reply);
  } catch {
    // A file written is not written again: only its digest is left out.
    scope.postMessage("written" in reply ? { id: job.id, written: {} } : { id: job.id, retry: true });
  }
};
