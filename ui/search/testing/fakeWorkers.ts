// Reading workers for tests: each answers the pool's jobs as a worker does (workerJobs.ts), on the
// test's thread, reading and writing through the page's file commands as the host would; one
// can be made to stop, as a worker whose script fails, when it is sent a job of some kind.
import { readProjectFile, writeProjectFile } from "../../foundation/host/services";
import { workerJobs, type WorkerAnswer, type WorkerRequest } from "../indexing/workerJobs";

export class FakeWorker {
  onmessage: ((event: MessageEvent<WorkerAnswer>) => void) | null = null;
  onerror: ((event: ErrorEvent) => void) | null = null;
  /** Stops (reports an error, answers nothing more) on the first job this accepts. */
  stopOn: ((job: WorkerRequest) => boolean) | null = null;
  private stopped = false;
  private readonly reply = workerJobs({ read: readProjectFile, write: writeProjectFile });

  postMessage(job: WorkerRequest): void {
    if (this.stopped) return;
    if (this.stopOn?.(job)) {
      this.stopped = true;
      queueMicrotask(() => this.onerror?.(new ErrorEvent("error")));
      return;
    }
    void this.reply(job).then((answer) => {
      if (!this.stopped) this.onmessage?.(new MessageEvent("message", { data: answer }));
    });
  }

  terminate(): void {
    this.stopped = true;
  }
}

export const fakeWorkers = (count: number): FakeWorker[] => Array.from({ length: count }, () => new FakeWorker());
