// Who reads the files of a load: a few workers when the page can start them, else the page's own
// thread. Either way a file reads the same (fileReader.ts), so the index does not depend on which.
// Workers that the host bridge lent its channel read files by path themselves, so that a file's
// text never comes to the page's thread. The workers stay while loads follow one another and end
// once they have been idle a while.
import { lendChannelTo } from "../../foundation/bridge";
import { readProjectFile } from "../../foundation";
import { answerFileRead, answerRead, isFileRequest, type ReadAnswer, type ReadRequest } from "./fileReader";
import type { WorkerAnswer, WorkerRequest } from "./parseWorker";
import ParseWorker from "./parseWorker?worker";

export interface FileReaders {
  read(request: ReadRequest): Promise<ReadAnswer>;
  /** The readers read a file by path themselves: the page need not read its text. */
  readonly readFiles: boolean;
}

const readHere = (request: ReadRequest): Promise<ReadAnswer> | ReadAnswer =>
  isFileRequest(request) ? answerFileRead(request, readProjectFile) : answerRead(request);

const onThisThread: FileReaders = { read: async (request) => readHere(request), readFiles: false };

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

  constructor(
    private readonly workers: Worker[],
    readonly readFiles: boolean,
  ) {
    this.load = workers.map(() => 0);
    workers.forEach((worker, n) => {
      worker.onmessage = (event: MessageEvent<WorkerAnswer>) => this.answer(event.data);
      // A worker that cannot run: everything it holds, and all that follows, is read here.
      worker.onerror = (event) => {
        event.preventDefault();
        this.close();
        for (const [id, job] of this.pending) if (job.worker === n) void this.answerHere(id, job.request);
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
      void this.answerHere(answer.id, job.request);
    } else {
      const { id: _id, ...rest } = answer;
      void _id;
      this.finish(answer.id, rest);
    }
  }

  private async answerHere(id: number, request: ReadRequest): Promise<void> {
    this.finish(id, await readHere(request));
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
  const lent = workers.map(lendChannelTo);
  return new WorkerPool(workers, lent.every(Boolean));
}

/** The readers for a load of `count` files. */
export function readersFor(count: number): FileReaders {
  if (count < WORKER_THRESHOLD || typeof Worker === "undefined") return onThisThread;
  if (!pool || pool.closed) pool = startPool();
  return pool ?? onThisThread;
}
