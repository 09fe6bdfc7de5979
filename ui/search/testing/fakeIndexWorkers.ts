// Workers for a held search index in tests: three fake workers (fakeWorkers.ts) in a pool of their
// own for each index, one of them made to stop at a job of some kind, every job sent noted.
import type { IndexWorkers, workerReaders } from "../indexing/readerPool";
import type { WorkerRequest } from "../indexing/workerJobs";
import { fakeWorkers } from "./fakeWorkers";

export interface FakeIndexPool {
  /** None when false: the page holds the index. */
  workers: boolean;
  stop?: { worker: number; on: (job: WorkerRequest) => boolean };
  jobs: { worker: number; job: WorkerRequest }[];
}

export function fakeIndexWorkers(readers: typeof workerReaders, pool: FakeIndexPool): IndexWorkers | undefined {
  if (!pool.workers) return undefined;
  const workers = fakeWorkers(3);
  if (pool.stop) workers[pool.stop.worker].stopOn = pool.stop.on;
  workers.forEach((worker, n) => {
    const post = worker.postMessage.bind(worker);
    worker.postMessage = (job) => {
      pool.jobs.push({ worker: n, job });
      post(job);
    };
  });
  return readers(workers as unknown as Worker[], true) as unknown as IndexWorkers;
}
