// The one search source kept for the open project, beside the page's cached index
// (loadSearchIndex.ts), and brought up to date with the files the page writes.
//
//   loadSearchSource(projectPath, mapFiles, engineType, force = false) → Promise<SearchSource>
//     Unforced, the kept source, first brought up to date with the files the page wrote since it
//     was read. Never rejects for a file: its problem is in `problems`.
//   cachedSearchSource(projectPath, engineType)  the kept source when no file it reads was written since
//   refreshSearchSource(projectPath, engineType, kept, rewrites?)  brings the kept source up to date;
//     `kept`: the files whose digests a replacement kept as it wrote them; `rewrites`: its changes
//     made where the kept source holds their maps (heldRewrites)
//   heldRewrites(projectPath, engineType)  a replacement's changes, each on the worker holding its map
//   forgetSearchSource()  forgets the source and the page's index (the project was closed, or
//     another opened): the workers drop what they hold, and a load under way keeps nothing
//
// Loads and refreshes run one after another. Each notes the page's writes that had all answered
// when it started: a file written later, or whose write was under way then, is read again by the
// next one, so that a read that started before a write of the same file is not used for it.
// Without workers the page's cached index answers, through its own cache.
import { projectWriteCount, projectWritesSince, settledWriteCount } from "../../foundation/host";
import type { EngineType } from "../../foundation/model";
import type { ChangeRequest, HeldChange, WriteAnswer } from "../replace/changeJob";
import {
  changeWhereHeld,
  holderOf,
  loadHeldSource,
  refreshHeldSource,
  type HeldState,
  type LoadedSource,
} from "./heldSource";
import { forgetSearchIndex, indexFilesWritten, refreshSearchIndex } from "./loadSearchIndex";
import type { SearchSource } from "./searchSource";

interface Kept {
  projectPath: string;
  engineType: EngineType;
  mapFiles: readonly string[];
  source: LoadedSource;
  /** The page's writes that had all answered when the source was read. */
  writeMark: number;
}

let kept: Kept | null = null;
// Bumped by every forgetting: a load or refresh that started before keeps nothing.
let generation = 0;
let queue: Promise<unknown> = Promise.resolve();

function queued<T>(run: () => Promise<T>): Promise<T> {
  const next = queue.then(run, run);
  queue = next.catch(() => undefined);
  return next;
}

const isKept = (projectPath: string, engineType: EngineType) =>
  kept !== null && kept.projectPath === projectPath && kept.engineType === engineType;

export function cachedSearchSource(projectPath: string, engineType: EngineType): SearchSource | null {
  if (!isKept(projectPath, engineType)) return null;
  return indexFilesWritten(projectPath, kept!.writeMark).size === 0 ? kept!.source : null;
}

export function loadSearchSource(
  projectPath: string,
  mapFiles: readonly string[],
  engineType: EngineType,
  force = false,
): Promise<SearchSource> {
  return queued(async () => {
    if (!force && isKept(projectPath, engineType)) return refreshed(new Set());
    const mine = generation;
    const writeMark = settledWriteCount(projectPath);
    const started = performance.now();
    const source = await loadHeldSource(projectPath, mapFiles, engineType, { force });
    // The benchmarks read when the index was ready; a page-held one has told them already.
    if (source.state && mine === generation)
      performance.measure?.("velk:search-index", { start: started, end: performance.now() });
    return stored(mine, { projectPath, engineType, mapFiles, source, writeMark });
  });
}

/**
 * A replacement's changes of the maps the kept source holds on its workers, each made on the
 * worker that holds the map, which keeps the map it writes aside; and which of those writes a
 * refresh may adopt instead of reading the file again.
 */
export class HeldRewrites {
  // Each map kept aside as written, with the count of the page's writes before its write.
  private readonly marks = new Map<string, number>();

  constructor(readonly state: HeldState) {}

  /** The change on the worker holding the file's map; undefined when no worker holds it. */
  change(request: ChangeRequest): Promise<HeldChange> | undefined {
    return changeWhereHeld(this.state, request)?.then(({ answer, write }) => ({
      answer,
      write: () => this.written(request.file, write),
    }));
  }

  /** The worker that holds the file's map, where its change is made; undefined when none does. */
  holderOf(file: string): number | undefined {
    return holderOf(this.state, file);
  }

  /** The maps kept aside whose write is the only one of the file since, nor overtook one under way. */
  alone(): Set<string> {
    const { projectPath } = this.state.plain;
    const alone = new Set<string>();
    for (const [file, mark] of this.marks) {
      const path = `YAML/${file}`;
      if (projectWritesSince(projectPath, mark).filter((written) => written === path).length === 1) alone.add(file);
    }
    return alone;
  }

  private async written(file: string, write: () => Promise<WriteAnswer>): Promise<WriteAnswer> {
    const { projectPath } = this.state.plain;
    const path = `YAML/${file}`;
    // Another write of the file still under way could land after this one.
    const clear = !projectWritesSince(projectPath, settledWriteCount(projectPath)).includes(path);
    const mark = projectWriteCount(projectPath);
    const answer = await write();
    if (clear && "keptAside" in answer && answer.keptAside) this.marks.set(file, mark);
    return answer;
  }
}

/** The kept source's rewrites, when it is held on workers. */
export function heldRewrites(projectPath: string, engineType: EngineType): HeldRewrites | undefined {
  const state = isKept(projectPath, engineType) ? kept!.source.state : undefined;
  return state && new HeldRewrites(state);
}

export function refreshSearchSource(
  projectPath: string,
  engineType: EngineType,
  keptDigests: ReadonlySet<string>,
  rewrites?: HeldRewrites,
): Promise<void> {
  return queued(async () => {
    if (isKept(projectPath, engineType)) await refreshed(keptDigests, rewrites);
    // No source kept for it: the page's cached index, if any, follows the writes as before.
    else await refreshSearchIndex(projectPath, engineType, keptDigests);
  });
}

export function forgetSearchSource(): void {
  generation += 1;
  dropKept();
  forgetSearchIndex();
}

function dropKept(): void {
  kept?.source.release();
  kept = null;
}

/** Keeps a source read since the last forgetting; one read before is let go of. */
function stored(mine: number, read: Kept): LoadedSource {
  if (mine !== generation) {
    read.source.release();
    return read.source;
  }
  if (kept?.source !== read.source) dropKept();
  kept = read;
  return read.source;
}

/** The kept source brought up to date with the files written since it was read. */
async function refreshed(keptDigests: ReadonlySet<string>, rewrites?: HeldRewrites): Promise<LoadedSource> {
  const { projectPath, engineType, mapFiles, source, writeMark } = kept!;
  const written = indexFilesWritten(projectPath, writeMark);
  if (written.size === 0) return source;
  const mine = generation;
  const mark = settledWriteCount(projectPath);
  let next: LoadedSource;
  if (source.state) {
    // Rewrites made for another held state were read by the load that made this one.
    const keptAside = rewrites?.state === source.state ? rewrites.alone() : new Set<string>();
    next = await refreshHeldSource(source.state, written, keptDigests, keptAside);
  } else {
    // The page's own cache follows the same writes.
    await refreshSearchIndex(projectPath, engineType, keptDigests);
    next = await loadHeldSource(projectPath, mapFiles, engineType);
  }
  if (mine !== generation) return next;
  kept = { projectPath, engineType, mapFiles: next.state?.mapFiles ?? mapFiles, source: next, writeMark: mark };
  return next;
}
