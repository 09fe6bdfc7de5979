// A reading worker of the search index: answers each file as fileReader.ts does, reading the
// files it is given by path through the channel the page lent it; or asks the page to read the
// file itself when it cannot answer, or the answer cannot be passed back.
import { lentChannelOf, type LentChannel } from "../../foundation/lentChannel";
import { answerFileRead, answerRead, isFileRequest, type ReadAnswer, type ReadRequest } from "./fileReader";
import { readLentFile } from "./lentFileBody";

export type WorkerRequest = ReadRequest & { id: number };
export type WorkerAnswer = (ReadAnswer & { id: number }) | { id: number; retry: true };

const scope = self as unknown as {
  onmessage: ((event: MessageEvent<WorkerRequest | unknown>) => void) | null;
  postMessage(answer: WorkerAnswer): void;
};

let channel: LentChannel | undefined;

async function answer(request: ReadRequest): Promise<ReadAnswer | undefined> {
  if (!isFileRequest(request)) return answerRead(request);
  return channel
    ? answerFileRead(request, (projectPath, relativePath) => readLentFile(channel!, projectPath, relativePath))
    : undefined;
}

scope.onmessage = async (event) => {
  const lent = lentChannelOf(event.data);
  if (lent) {
    channel = lent;
    return;
  }
  const { id, ...request } = event.data as WorkerRequest;
  let reply: WorkerAnswer;
  try {
    const answered = await answer(request);
    reply = answered ? { id, ...answered } : { id, retry: true };
  } catch {
    reply = { id, retry: true };
  }
  try {
    scope.postMessage(reply);
  } catch {
    scope.postMessage({ id, retry: true });
  }
};
