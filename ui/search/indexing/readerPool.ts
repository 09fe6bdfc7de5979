// Who reads the files of a load: a few workers when the page can start them, else the page's own
// thread. Either way a file reads the same (fileReader.ts), so the index does not depend on which.
// Workers that the host bridge lent its channel read files by path themselves, so that a file's
// text never comes to the page's thread. The workers stay while loads follow one another and end
// once they have been idle a while; those workers also write a replacement's files.
import { hostBridge, invokeHost, lendChannelTo } from "../../foundation/bridge";
import { notePageWrite, readProjectFile } from "../../foundation";
import { answerFileRead, answerRead, isFileRequest, type ReadAnswer, type ReadRequest } from "./fileReader";
import { answerFileWrite, type FileWrite, type WriteAnswer, type WriteRequest } from "./fileWriter";
import type { WorkerAnswer, WorkerJob, WorkerRequest } from "./parseWorker";
import ParseWorker from "./parseWorker?worker";

export interface FileReaders {
  read(request: ReadRequest): Promise<ReadAnswer>;
  /** The readers read a file by path themselves: the page need not read its text. */
  readonly readFiles: boolean;
  /**
   * Writes a file and makes the digest of the text written, where the readers can write themselves;
   * the page's own bookkeeping of the write is done as `writeProjectFile` does it.
   */
  write?(request: WriteRequest): Promise<WriteAnswer>;
}

const readHere = (request: ReadRequest): Promise<ReadAnswer> | ReadAnswer =>
  isFileRequest(request) ? answerFileRead(request, readProjectFile) : answerRead(request);

const onThisThread: FileReaders = { read: async (request) => readHere(request), readFiles: false };

// A worker's write the page makes itself: the page has noted it already.
const hostWrite: FileWrite = (projectPath, relativePath, content) =>
  invokeHost("write_project_file", { projectPath, relativePath, content });

type JobAnswer = { read: ReadAnswer } | { written: WriteAnswer };

const answerHere = async (job: WorkerJob): Promise<JobAnswer> =>
  "write" in job ? { written: await answerFileWrite(job.write, hostWrite) } : { read: await readHere(job.read) };

interface Pending {
  job: WorkerJob;
  resolve: (answer: JobAnswer) => void;
  worker: number;
}

const IDLE_MS = 20_000;

class WorkerPool implements FileReaders {
  private readonly pending = new Map<number, Pending>();
  private readonly load: number[];
  private nextId = 0;
  private idle: ReturnType<typeof setTimeout> | undefined;
  closed = false;
  /**
   * Only workers with a channel that takes Blob bodies write: a text body of many megabytes sent
   * from a worker is slower than the page's own write.
   */
  readonly write?: (request: WriteRequest) => Promise<WriteAnswer>;

  constructor(
    private readonly workers: Worker[],
    readonly readFiles: boolean,
    writeFiles: boolean,
  ) {
    this.load = workers.map(() => 0);
    if (readFiles && writeFiles) this.write = (request) => this.writeFile(request);
    workers.forEach((worker, n) => {
      worker.onmessage = (event: MessageEvent<WorkerAnswer>) => this.answer(event.data);
      // A worker that cannot run: everything it holds, and all that follows, is read here.
      worker.onerror = (event) => {
        event.preventDefault();
        this.close();
        for (const [id, job] of this.pending) if (job.worker === n) void this.answerHere(id, job.job);
      };
    });
  }

  async read(request: ReadRequest): Promise<ReadAnswer> {
    const answer = await this.run({ read: request });
    return "read" in answer ? answer.read : { unreadable: "The reader answered a write.", ms: 0 };
  }

  private async writeFile(request: WriteRequest): Promise<WriteAnswer> {
    notePageWrite(request.projectPath, request.relativePath);
    const answer = await this.run({ write: request });
    return "written" in answer ? answer.written : { error: "The writer answered a read." };
  }

  private run(job: WorkerJob): Promise<JobAnswer> {
    if (this.closed) return answerHere(job);
    clearTimeout(this.idle);
    const worker = this.load.indexOf(Math.min(...this.load));
    const id = this.nextId++;
    return new Promise((resolve) => {
      this.pending.set(id, { job, resolve, worker });
      this.load[worker] += 1;
      const message: WorkerRequest = { id, ...job };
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
    if ("retry" in answer) void this.answerHere(answer.id, job.job);
    else this.finish(answer.id, "read" in answer ? { read: answer.read } : { written: answer.written });
  }

  private async answerHere(id: number, job: WorkerJob): Promise<void> {
    this.finish(id, await answerHere(job));
  }

  private finish(id: number, answer: JobAnswer): void {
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
  return new WorkerPool(workers, lent.every(Boolean), hostBridge()?.blobBodies === true);
}

/** The readers for a load of `count` files. */
export function readersFor(count: number): FileReaders {
  if (count < WORKER_THRESHOLD || typeof Worker === "undefined") return onThisThread;
  if (!pool || pool.closed) pool = startPool();
  return pool ?? onThisThread;
}
