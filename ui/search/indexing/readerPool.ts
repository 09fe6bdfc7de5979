// Who reads the files of a load: a few workers when the page can start them, else the page's own
// thread. Either way a file reads the same (fileReader.ts), so the index does not depend on which.
// The workers stay while loads follow one another and end once they have been idle a while.
import { answerRead, type ReadAnswer, type ReadRequest } from "./fileReader";
import type { WorkerAnswer, WorkerRequest } from "./parseWorker";
import ParseWorker from "./parseWorker?worker";

export interface FileReaders {
  read(request: ReadRequest): Promise<ReadAnswer>;
}

const onThisThread: FileReaders = { read: async (request) => answerRead(request) };

interface Pending {
  request: ReadRequest;
  resolve: (answer: ReadAnswer) => void;
  worker: number;
}

const IDLE_MS = 20_000;

class WorkerPool implements FileReaders {
  private readonly pending = new Map<number, Pending>();
  private readonly load: number[];
  private nextId = 0;
  private idle: ReturnType<typeof setTimeout> | undefined;
  closed = false;

  constructor(private readonly workers: Worker[]) {
    this.load = workers.map(() => 0);
    workers.forEach((worker, n) => {
      worker.onmessage = (event: MessageEvent<WorkerAnswer>) => this.answer(event.data);
      // A worker that cannot run: everything it holds, and all that follows, is read here.
      worker.onerror = (event) => {
        event.preventDefault();
        this.close();
        for (const [id, job] of this.pending) if (job.worker === n) this.finish(id, answerRead(job.request));
      };
    });
  }

  read(request: ReadRequest): Promise<ReadAnswer> {
    if (this.closed) return onThisThread.read(request);
    clearTimeout(this.idle);
    const worker = this.load.indexOf(Math.min(...this.load));
    const id = this.nextId++;
    return new Promise((resolve) => {
      this.pending.set(id, { request, resolve, worker });
      this.load[worker] += 1;
      const message: WorkerRequest = { id, ...request };
      this.workers[worker].postMessage(message);
    });
  }

  close(): void {
    this.closed = true;
    clearTimeout(this.idle);
    for (const worker of this.workers) worker.terminate();
  }

  private answer(answer: WorkerAnswer): void {
    const job = this.pending.get(answer.id);
    if (!job) return;
    if ("retry" in answer) {
      this.finish(answer.id, answerRead(job.request));
    } else {
      const { id: _id, ...rest } = answer;
      void _id;
      this.finish(answer.id, rest);
    }
  }

  private finish(id: number, answer: ReadAnswer): void {
    const job = this.pending.get(id);
    if (!job) return;
    this.pending.delete(id);
    this.load[job.worker] -= 1;
    job.resolve(answer);
    if (this.pending.size === 0 && !this.closed) this.idle = setTimeout(() => this.close(), IDLE_MS);
  }
}

// Below this many files starting workers costs more than it saves.
const WORKER_THRESHOLD = 8;

let pool: WorkerPool | undefined;

function startPool(): WorkerPool | undefined {
  const size = Math.max(1, Math.min(4, (navigator.hardwareConcurrency || 2) - 1));
  const workers: Worker[] = [];
  try {
    for (let n = 0; n < size; n++) workers.push(new ParseWorker());
  } catch {
    for (const worker of workers) worker.terminate();
    return undefined;
  }
  return new WorkerPool(workers);
}

/** The readers for a load of `count` files. */
export function readersFor(count: number): FileReaders {
  if (count < WORKER_THRESHOLD || typeof Worker === "undefined") return onThisThread;
  if (!pool || pool.closed) pool = startPool();
  return pool ?? onThisThread;
}
