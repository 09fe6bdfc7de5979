// Who reads the files of a load: a few workers when the page can start them, else the page's own
// thread. Either way a file reads the same (fileReader.ts), so the index does not depend on which.
// Workers that the host bridge lent its channel read files by path themselves, so that a file's
// text never comes to the page's thread; they also take in the host's batch reads of values for
// every project-wide reader (installed as the foundation's value readers), and change and write a
// replacement's files; and each holds a part of the search index and answers queries over it
// (heldShard.ts). The workers stay while loads follow one another or an index is held, and end
// once they have been idle a while.
import { lendChannelTo } from "../../foundation/host/bridge";
import { readProjectFile, readProjectValues, writeProjectFile, writeProjectFileBy } from "../../foundation/host";
import type { ValueAnswer, ValuesJob } from "../../foundation/host/values/valueAnswers";
import { installValueReaders, type ValueReaders } from "../../foundation/host/values/valueReads";
import {
  HeldChanges,
  nothingHeld,
  type ChangeAnswer,
  type ChangeRequest,
  type HeldChange,
  type WriteAnswer,
} from "../replace/changeJob";
import { answerFileRead, answerRead, isFileRequest, type ReadAnswer, type ReadRequest } from "./fileReader";
import type { MapFileEntry } from "./buildIndex";
import type { WorkerAnswer, WorkerJob, WorkerRequest } from "./workerJobs";
import type { ShardJob, ShardReply } from "./heldShard";
import ParseWorker from "./parseWorker?worker";

export interface FileReaders {
  read(request: ReadRequest): Promise<ReadAnswer>;
  /** The readers read a file by path themselves: the page need not read its text. */
  readonly readFiles: boolean;
  /** Reads, changes and holds a file for a replacement; the page's bookkeeping of the write is done. */
  change(request: ChangeRequest): Promise<HeldChange>;
  /** Takes in a batch read of values, each file digested; undefined when the page is to do it. */
  values?(job: ValuesJob): Promise<ValueAnswer[] | undefined>;
}

const readHere = (request: ReadRequest): Promise<ReadAnswer> | ReadAnswer =>
  isFileRequest(request) ? answerFileRead(request, readProjectFile) : answerRead(request);

// The page's own changes, for readers on this thread and the jobs a worker hands back.
const pageChanges = new HeldChanges({
  read: readProjectFile,
  write: writeProjectFile,
  values: async (projectPath, relativePath, leaveOut) =>
    (await readProjectValues(projectPath, [relativePath], leaveOut))[0],
});

const onThisThread: FileReaders = {
  read: async (request) => readHere(request),
  readFiles: false,
  change: (request) => pageChanges.changeHeld(request),
};

type JobAnswer =
  | { read: ReadAnswer }
  | { values?: ValueAnswer[] }
  | { changed: ChangeAnswer; here?: true }
  | { written: WriteAnswer }
  | { shard?: ShardReply };

const STOPPED_BEFORE: WriteAnswer = { error: "The reader stopped before the file was written." };
const STOPPED_WHILE: WriteAnswer = {
  error: "The reader stopped while writing the file; it may not have been written.",
};

/** A job done here: a read or change afresh; a write only its worker could make, since it held the text. */
async function answerHere(job: WorkerJob, sent: boolean): Promise<JobAnswer> {
  if ("read" in job) return { read: await readHere(job.read) };
  // The page makes the digests itself (valueReads.ts).
  if ("values" in job) return {};
  if ("change" in job) return { changed: await pageChanges.change(job.change), here: true };
  // What the worker held is gone: the index's owner reads its files again (heldSource.ts).
  if ("shard" in job) return {};
  return { written: sent ? STOPPED_WHILE : STOPPED_BEFORE };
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
  private readonly stopped = new Set<number>();
  private nextId = 0;
  // Changed files whose text a worker holds for its write: the workers do not end before.
  private held = 0;
  private idle: ReturnType<typeof setTimeout> | undefined;
  /** Takes no new reads or changes; the workers still write the texts they hold. */
  closed = false;
  /** The search indexes the workers hold parts of: they do not end while one is held. */
  private indexes = 0;

  constructor(
    private readonly workers: Worker[],
    readonly readFiles: boolean,
  ) {
    this.load = workers.map(() => 0);
    workers.forEach((worker, n) => {
      worker.onmessage = (event: MessageEvent<WorkerAnswer>) => this.answer(event.data);
      // A worker that cannot run: what it was doing, and all reads and changes that follow, are
      // done here; the others finish theirs and write the texts they hold.
      worker.onerror = (event) => {
        event.preventDefault();
        this.stopped.add(n);
        worker.terminate();
        this.closed = true;
        for (const [id, job] of this.pending) if (job.worker === n) void this.answerHere(id, job.job, true);
        this.idleAfter();
      };
    });
  }

  async read(request: ReadRequest): Promise<ReadAnswer> {
    const answer = await this.run({ read: request });
    return "read" in answer ? answer.read : { unreadable: "The reader answered another job.", ms: 0 };
  }

  /** A batch read of values; undefined when the page is to read it itself. */
  async values(job: ValuesJob): Promise<ValueAnswer[] | undefined> {
    await this.valueTurn();
    try {
      const answer = await this.run({ values: job });
      return "values" in answer ? answer.values : undefined;
    } finally {
      this.valuesUnderWay--;
      this.valuesWaiting.shift()?.();
    }
  }

  // A few batches per worker at once: the host parses the next while a worker takes one in, and
  // the first answers are not held up behind the last calls.
  private valuesUnderWay = 0;
  private readonly valuesWaiting: (() => void)[] = [];

  private async valueTurn(): Promise<void> {
    if (this.valuesUnderWay >= this.workers.length * VALUES_PER_WORKER)
      await new Promise<void>((resolve) => this.valuesWaiting.push(resolve));
    this.valuesUnderWay++;
  }

  /**
   * The change on the least loaded worker, or on `worker`; that worker keeps the map it writes
   * aside as `keepAs` for the index it holds.
   */
  async change(request: ChangeRequest, worker = this.leastLoaded(), keepAs?: MapFileEntry): Promise<HeldChange> {
    const answer = await this.run({ change: request }, worker);
    if (!("changed" in answer)) return { answer: otherJob, write: nothingHeld };
    const changed = answer.changed;
    if (answer.here) return { answer: changed, write: () => pageChanges.writeOf(changed) };
    // The worker's key names a text only that worker holds.
    // Counted as held when it came (answer), before an idle pool could end its workers.
    if (!("key" in changed) || !changed.writes) return { answer: changed, write: nothingHeld };
    return { answer: changed, write: () => this.writeHeld(request, { writeHeld: changed.key, keepAs }, worker) };
  }

  // The worker writes the text it holds; the page records the write as it records its own.
  private async writeHeld(
    request: ChangeRequest,
    job: { writeHeld: number; keepAs?: MapFileEntry },
    worker: number,
  ): Promise<WriteAnswer> {
    try {
      return await writeProjectFileBy(request.projectPath, `YAML/${request.file}`, async () => {
        const answer = await this.run(job, worker);
        return "written" in answer ? answer.written : { error: "The writer answered another job." };
      });
    } finally {
      this.held--;
      this.idleAfter();
    }
  }

  get size(): number {
    return this.workers.length;
  }

  /** A job of the part of the search index one worker holds; no reply when the worker stopped. */
  async shard(worker: number, job: ShardJob): Promise<ShardReply | undefined> {
    const answer = await this.run({ shard: job }, worker);
    return "shard" in answer ? answer.shard : undefined;
  }

  /** An index is held on the workers until `release` is called once for it. */
  holdIndex(): void {
    this.indexes++;
    clearTimeout(this.idle);
  }

  release(): void {
    this.indexes = Math.max(0, this.indexes - 1);
    this.idleAfter();
  }

  private leastLoaded(): number {
    return this.load.indexOf(Math.min(...this.load));
  }

  private run(job: WorkerJob, worker = this.leastLoaded()): Promise<JobAnswer> {
    const writes = "writeHeld" in job;
    if (this.stopped.has(worker) || (this.closed && !writes)) return answerHere(job, false);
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
    if ("retry" in answer) void this.answerHere(answer.id, job.job, true);
    else if ("read" in answer) this.finish(answer.id, { read: answer.read });
    else if ("values" in answer) this.finish(answer.id, { values: answer.values });
    else if ("changed" in answer) {
      // The worker holds the new text until its write: the workers must not end before.
      if ("key" in answer.changed && answer.changed.writes) this.held++;
      this.finish(answer.id, { changed: answer.changed });
    } else if ("shard" in answer) this.finish(answer.id, { shard: answer.shard });
    else this.finish(answer.id, { written: answer.written });
  }

  private async answerHere(id: number, job: WorkerJob, sent: boolean): Promise<void> {
    this.finish(id, await answerHere(job, sent));
  }

  private finish(id: number, answer: JobAnswer): void {
    const job = this.pending.get(id);
    if (!job) return;
    this.pending.delete(id);
    this.load[job.worker] -= 1;
    job.resolve(answer);
    this.idleAfter();
  }

  // Idle workers end after a while, at once when the pool takes nothing new.
  private idleAfter(): void {
    if (this.pending.size > 0 || this.held > 0 || (this.indexes > 0 && !this.closed)) return;
    clearTimeout(this.idle);
    if (this.closed) this.close();
    else this.idle = setTimeout(() => this.close(), IDLE_MS);
  }
}

const otherJob: ChangeAnswer = { failed: "The reader answered another job.", readMs: 0, locateMs: 0, changeMs: 0 };

// Below this many files starting workers costs more than it saves.
const WORKER_THRESHOLD = 8;
// A fourth worker made a replacement slower in the window and in Chromium alike (measured
// alternately): the workers then contend with each other and with the browser's own threads.
const MOST_WORKERS = 3;
const VALUES_PER_WORKER = 2;

let pool: WorkerPool | undefined;

function startPool(): WorkerPool | undefined {
  const size = Math.max(1, Math.min(MOST_WORKERS, (navigator.hardwareConcurrency || 2) - 1));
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

/**
 * Readers over started workers; `readFiles` when each was lent the files.
 * @public Tests build their pools of fake workers with it, through a module mock.
 */
export function workerReaders(workers: Worker[], readFiles: boolean): FileReaders {
  return new WorkerPool(workers, readFiles);
}

/** The workers that hold a search index's maps: ones lent the files, else none. */
export interface IndexWorkers {
  readonly size: number;
  shard(worker: number, job: ShardJob): Promise<ShardReply | undefined>;
  holdIndex(): void;
  release(): void;
  /** A replacement's change on `worker`, which keeps the map it writes aside as `keepAs`. */
  change(request: ChangeRequest, worker: number, keepAs: MapFileEntry): Promise<HeldChange>;
}

/** The started workers that were lent the files, for a held index; none without. */
export function indexWorkers(): IndexWorkers | undefined {
  if (typeof Worker === "undefined") return undefined;
  if (!pool || pool.closed) pool = startPool();
  return pool?.readFiles ? pool : undefined;
}

/** The readers for a load or replacement of `count` files. */
export function readersFor(count: number): FileReaders {
  if (count < WORKER_THRESHOLD || typeof Worker === "undefined") return onThisThread;
  if (!pool || pool.closed) pool = startPool();
  return pool ?? onThisThread;
}

/**
 * The value readers over `readers` (the page's own thread where they take none in).
 * @public Tests install value readers over their fake workers with it, through a module mock.
 */
export function valueReadersOf(readers: () => FileReaders | undefined): ValueReaders {
  return { values: async (job) => readers()?.values?.(job) };
}

// Every batch read of values goes to the workers, whatever its size: a database file's values
// are too many to take in on the page's thread.
installValueReaders(
  valueReadersOf(() => {
    if (typeof Worker === "undefined") return undefined;
    if (!pool || pool.closed) pool = startPool();
    return pool?.readFiles ? pool : undefined;
  }),
);
