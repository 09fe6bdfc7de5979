// The command context's names, read on a worker when the page can start one, else on the page's
// own thread; either way they read the same.
import { contextListsFrom, type ContextLists, type ContextTexts } from "./commandContext";
import type { ContextAnswer } from "./contextWorker";
import ContextWorker from "./contextWorker?worker";

export function readContextLists(texts: ContextTexts): Promise<ContextLists> {
  if (typeof Worker === "undefined") return Promise.resolve(contextListsFrom(texts));
  let worker: Worker;
  try {
    worker = new ContextWorker();
  } catch {
    return Promise.resolve(contextListsFrom(texts));
  }
  return new Promise((resolve) => {
    const here = () => {
      worker.terminate();
      resolve(contextListsFrom(texts));
    };
    worker.onmessage = (event: MessageEvent<ContextAnswer>) => {
      if ("retry" in event.data) return here();
      worker.terminate();
      resolve(event.data.lists);
    };
    worker.onerror = (event) => {
      event.preventDefault();
      here();
    };
    worker.postMessage(texts);
  });
}
