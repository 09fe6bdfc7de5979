// A reading worker of the search index: answers each file's text as fileReader.ts does, or asks
// the page to read it itself when the answer cannot be passed back.
import { answerRead, type ReadAnswer, type ReadRequest } from "./fileReader";

export type WorkerRequest = ReadRequest & { id: number };
export type WorkerAnswer = (ReadAnswer & { id: number }) | { id: number; retry: true };

const scope = self as unknown as {
  onmessage: ((event: MessageEvent<WorkerRequest>) => void) | null;
  postMessage(answer: WorkerAnswer): void;
};

scope.onmessage = (event) => {
  const { id, ...request } = event.data;
  let answer: WorkerAnswer;
  try {
    answer = { id, ...answerRead(request) };
  } catch {
    answer = { id, retry: true };
  }
  try {
    scope.postMessage(answer);
  } catch {
    scope.postMessage({ id, retry: true });
  }
};
