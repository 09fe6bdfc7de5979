// The page's side of the large-text worker: one worker, started on the first call and lent
// the command channel. Without a worker or a channel the caller keeps its own path; a worker that
// fails hands what it holds, and all that follows, back to that path.
import type { TextAnswer, TextCall } from "./largeTextCalls";
import LargeTextWorker from "./largeTextWorker?worker";

interface Lender {
  lendChannel?(worker: Worker): void;
}

interface Pending {
  resolve: (value: unknown) => void;
  reject: (error: unknown) => void;
  fallback: () => Promise<unknown>;
}

class TextWorker {
  private readonly pending = new Map<number, Pending>();
  private nextId = 0;
  failed = false;

  constructor(private readonly worker: Worker) {
    worker.onmessage = (event: MessageEvent<TextAnswer & { id: number }>) => this.answer(event.data);
    worker.onerror = (event) => {
      event.preventDefault();
      this.fail();
    };
  }

  call(call: TextCall, fallback: () => Promise<unknown>): Promise<unknown> {
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, fallback });
      this.worker.postMessage({ id, call });
    });
  }

  private answer(answer: TextAnswer & { id: number }): void {
    const job = this.pending.get(answer.id);
    if (!job) return;
    this.pending.delete(answer.id);
    if ("error" in answer) job.reject(answer.error);
    else job.resolve(answer.value);
  }

  stop(): void {
    this.worker.terminate();
  }

  private fail(): void {
    this.failed = true;
    this.worker.terminate();
    for (const job of this.pending.values()) job.fallback().then(job.resolve, job.reject);
    this.pending.clear();
  }
}

let textWorker: TextWorker | undefined;
let broken = false;

function start(lender: Lender): TextWorker | undefined {
  if (typeof Worker === "undefined" || !lender.lendChannel) return undefined;
  let worker: Worker | undefined;
  try {
    worker = new LargeTextWorker();
    lender.lendChannel(worker);
    return new TextWorker(worker);
  } catch {
    worker?.terminate();
    return undefined;
  }
}

/**
 * Runs `call` on the worker; `fallback` (the page's own path) when there is no worker or it fails.
 * Rejects with the same error text as the page's path.
 */
export function callOffThread(lender: Lender, call: TextCall, fallback: () => Promise<unknown>): Promise<unknown> {
  if (textWorker?.failed) {
    broken = true;
    textWorker = undefined;
  }
  if (!textWorker && !broken) textWorker = start(lender);
  return textWorker ? textWorker.call(call, fallback) : fallback();
}

/** Ends the worker: the next large text starts a new one (each test starts without one). */
export function stopTextWorker(): void {
  textWorker?.stop();
  textWorker = undefined;
  broken = false;
}
