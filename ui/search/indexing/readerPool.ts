// Who reads the files of a load: a few workers when the page can start them, else the page's own
// thread. Either way a file reads the same (fileReader.ts), so the index does not depend on which.
// Workers that the host bridge lent its channel read files by path themselves, so that a file's
// text never comes to the page's thread; they also change and write a replacement's files. The
// workers stay while loads follow one another and end once they have been idle a while.
import { lendChannelTo } from "../../foundation/bridge";
import { notePageWrite, readProjectFile, writeProjectFile } from "../../foundation";
import { HeldChanges, type ChangeAnswer, type ChangeRequest, type WriteAnswer } from "../replace/changeJob";
import { answerFileRead, answerRead, isFileRequest, type ReadAnswer, type ReadRequest } from "./fileReader";
import type { WorkerAnswer, WorkerJob, WorkerRequest } from "./parseWorker";
import ParseWorker from "./parseWorker?worker";

/** A replacement's change of one file, with the write of its new text when its turn comes. */
export interface HeldChange {
  answer: ChangeAnswer;
  /** Writes the new text held (call once, only when `answer.writes`). */
  write(): Promise<WriteAnswer>;
}

export interface FileReaders {
  read(request: ReadRequest): Promise<ReadAnswer>;
  /** The readers read a file by path themselves: the page need not read its text. */
  readonly readFiles: boolean;
  /** Reads, changes and holds a file for a replacement; the page's bookkeeping of the write is done. */
  change(request: ChangeRequest): Promise<HeldChange>;
}

const readHere = (request: ReadRequest): Promise<ReadAnswer> | ReadAnswer =>
  isFileRequest(request) ? answerFileRead(request, readProjectFile) : answerRead(request);

// The page's own changes, for readers on this thread and the jobs a worker hands back.
const pageChanges = new HeldChanges({ read: readProjectFile, write: writeProjectFile });

async function changeHere(request: ChangeRequest): Promise<HeldChange> {
  const answer = await pageChanges.change(request);
  return { answer, write: () => ("key" in answer ? pageChanges.write(answer.key) : noText()) };
}

const noText = async (): Promise<WriteAnswer> => ({ error: "The replacement's new text is no longer held." });

const onThisThread: FileReaders = { read: async (request) => readHere(request), readFiles: false, change: changeHere };

type JobAnswer = { read: ReadAnswer } | { changed: ChangeAnswer; here?: true } | { written: WriteAnswer };

async function answerHere(job: WorkerJob): Promise<JobAnswer> {
  if ("read" in job) return { read: await readHere(job.read) };
  if ("change" in job) return { changed: await pageChanges.change(job.change), here: true };
  // The worker that held the text is gone, and the text with it.
  return { written: { error: "The reader stopped before the file was written." } };
}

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
  // Changed files whose text a worker holds for its write: the workers do not end before.
  private held = 0;
  private idle: ReturnType<typeof setTimeout> | undefined;
  closed = false;

  constructor(
    private readonly workers: Worker[],
    readonly readFiles: boolean,
  ) {
    this.load = workers.map(() => 0);
    workers.forEach((worker, n) => {
      worker.onmessage = (event: MessageEvent<WorkerAnswer>) => this.answer(event.data);
      // A worker that cannot run: everything it holds, and all that follows, is done here.
      worker.onerror = (event) => {
        event.preventDefault();
        this.close();
        for (const [id, job] of this.pending) if (job.worker === n) void this.answerHere(id, job.job);
      };
    });
  }

  async read(request: ReadRequest): Promise<ReadAnswer> {
    const answer = await this.run({ read: request });
    return "read" in answer ? answer.read : { unreadable: "The reader answered another job.", ms: 0 };
  }

  async change(request: ChangeRequest): Promise<HeldChange> {
    const worker = this.leastLoaded();
    const answer = await this.run({ change: request }, worker);
    if (!("changed" in answer))
      return {
        answer: { failed: "The reader answered another job.", readMs: 0, locateMs: 0, changeMs: 0 },
        write: noText,
      };
    const changed = answer.changed;
    if (answer.here || !("key" in changed))
      return { answer: changed, write: () => ("key" in changed ? pageChanges.write(changed.key) : noText()) };
    if (changed.writes) this.held++;
    return { answer: changed, write: () => this.writeHeld(request, changed.key, worker) };
  }

  private async writeHeld(request: ChangeRequest, key: number, worker: number): Promise<WriteAnswer> {
    notePageWrite(request.projectPath, `YAML/${request.file}`);
    try {
      const answer = await this.run({ writeHeld: key }, worker);
      return "written" in answer ? answer.written : { error: "The writer answered another job." };
    } finally {
      this.held--;
      this.idleAfter();
    }
  }

  private leastLoaded(): number {
    return this.load.indexOf(Math.min(...this.load));
  }

  private run(job: WorkerJob, worker = this.leastLoaded()): Promise<JobAnswer> {
    if (this.closed) return answerHere(job);
    clearTimeout(this.idle);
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
    else if ("read" in answer) this.finish(answer.id, { read: answer.read });
    else if ("changed" in answer) this.finish(answer.id, { changed: answer.changed });
    else this.finish(answer.id, { written: answer.written });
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
    this.idleAfter();
  }

  private idleAfter(): void {
    if (this.pending.size > 0 || this.held > 0 || this.closed) return;
    clearTimeout(this.idle);
    this.idle = setTimeout(() => this.close(), IDLE_MS);
  }
}

// Below this many files starting workers costs more than it saves.
const WORKER_THRESHOLD = 8;

let pool: WorkerPool | undefined;

function startPool(): WorkerPool | undefined {
  const size = Math.max(1, Math.min(6, (navigator.hardwareConcurrency || 2) - 1));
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

/** The readers for a load or replacement of `count` files. */
export function readersFor(count: number): FileReaders {
  if (count < WORKER_THRESHOLD || typeof Worker === "undefined") return onThisThread;
  if (!pool || pool.closed) pool = startPool();
  return pool ?? onThisThread;
}
