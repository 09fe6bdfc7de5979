// The parts of a search index held on the reading workers, one per worker, as the page reaches
// them. A worker that stops (or cannot answer a job) hands its part to the page: its files are read
// again into a shard on the page's thread, given the same context, and the job is asked there, so
// that the answers stay the same.
//
//   const shards = new HeldShards(workers, projectPath, engineType);
//   await shards.hold(n, files)          → each file's outcome, the files held by shard n from now on
//   await shards.setContext(n, context)
//   await shards.ask(n, job)             → the reply, from the worker or from the page
//   shards.change(n, request, entry)     a replacement's change on shard n's worker, which keeps what it writes aside
//   await shards.adopt(n, files)         → the outcomes of the maps kept aside, held from now on
import { errorText } from "../../foundation/host/bridge";
import { readProjectFile, readProjectValues } from "../../foundation/host";
import type { EngineType } from "../../foundation/model";
import type { MapFileEntry } from "./buildIndex";
import {
  HeldShard,
  type HeldContext,
  type HoldOutcome,
  type ShardFiles,
  type ShardJob,
  type ShardReply,
} from "./heldShard";
import type { ChangeRequest, HeldChange } from "../replace/changeJob";
import type { IndexWorkers } from "./readerPool";

const PAGE_FILES: ShardFiles = { values: readProjectValues, read: readProjectFile };

/** A shard on the page's thread: its replies never fail to come. */
class PageShard {
  private readonly shard = new HeldShard();

  async ask(job: ShardJob): Promise<ShardReply> {
    try {
      return await this.shard.answer(job, PAGE_FILES);
    } catch (error) {
      if (!("hold" in job)) throw error;
      const problem = (fileName: string) => ({ fileName, kind: "unreadable" as const, error: errorText(error) });
      return { outcomes: job.hold.files.map(({ fileName }) => ({ held: false, problem: problem(fileName) })) };
    }
  }
}

export class HeldShards {
  // Each shard's files, as given to hold, and its last context: what the page reads again if its
  // worker stops.
  private readonly files: MapFileEntry[][];
  private readonly contexts: (HeldContext | undefined)[];
  private readonly onThePage: (Promise<PageShard> | undefined)[];
  // Forgotten: nothing more is asked of the workers.
  private forgotten = false;

  constructor(
    private readonly workers: IndexWorkers,
    readonly projectPath: string,
    private readonly engineType: EngineType,
  ) {
    this.files = Array.from({ length: workers.size }, () => []);
    this.contexts = this.files.map(() => undefined);
    this.onThePage = this.files.map(() => undefined);
  }

  get size(): number {
    return this.files.length;
  }

  async hold(n: number, entries: MapFileEntry[]): Promise<HoldOutcome[]> {
    const names = new Set(entries.map((entry) => entry.fileName));
    this.files[n] = [...this.files[n].filter((entry) => !names.has(entry.fileName)), ...entries];
    const reply = await this.ask(n, this.holdJob(entries));
    if ("outcomes" in reply && reply.outcomes.length === entries.length) return reply.outcomes;
    const error = "The reader answered another job.";
    return entries.map(({ fileName }) => ({ held: false, problem: { fileName, kind: "unreadable", error } }));
  }

  async setContext(n: number, context: HeldContext): Promise<void> {
    this.contexts[n] = context;
    await this.ask(n, { context });
  }

  async ask(n: number, job: ShardJob): Promise<ShardReply> {
    if (this.forgotten) return { done: true };
    const moved = this.onThePage[n];
    if (!moved) {
      const reply = await this.workers.shard(n, job);
      if (reply !== undefined) return reply;
      this.onThePage[n] ??= this.moveToPage(n);
    }
    return (await this.onThePage[n]!).ask(job);
  }

  /**
   * A replacement's change of a map shard n holds, on its worker, which keeps the map it writes
   * aside for `adopt`; undefined when the part is no longer on its worker.
   */
  change(n: number, request: ChangeRequest, entry: MapFileEntry): Promise<HeldChange> | undefined {
    if (this.forgotten || this.onThePage[n]) return undefined;
    return this.workers.change(request, n, entry);
  }

  /** The maps shard n's worker kept aside as it wrote them, held from now on; null for one it did not keep. */
  async adopt(n: number, fileNames: string[]): Promise<(HoldOutcome | null)[]> {
    const reply = await this.ask(n, { adopt: fileNames });
    return "adopted" in reply && reply.adopted.length === fileNames.length ? reply.adopted : fileNames.map(() => null);
  }

  /** Forgets every part: the workers drop what they hold and may end. */
  forget(): void {
    if (this.forgotten) return;
    this.forgotten = true;
    this.onThePage.fill(undefined);
    for (let n = 0; n < this.size; n++) void this.workers.shard(n, { forget: true });
    this.workers.release();
  }

  private holdJob(files: MapFileEntry[]): ShardJob {
    return { hold: { projectPath: this.projectPath, engineType: this.engineType, files } };
  }

  /** Shard n's files read again on the page, with its context. */
  private async moveToPage(n: number): Promise<PageShard> {
    const shard = new PageShard();
    // A worker that failed one job may still hold the part: it is the page's now.
    void this.workers.shard(n, { forget: true });
    if (this.files[n].length > 0) await shard.ask(this.holdJob(this.files[n]));
    const context = this.contexts[n];
    if (context) await shard.ask({ context });
    return shard;
  }
}
