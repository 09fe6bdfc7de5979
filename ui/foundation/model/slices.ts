// Long passes over large documents (reading, merging, writing a map of thousands of events) are
// written as generators that yield between entries, with how far they got (0 to 1). The same pass
// runs either at once (`runSteps`) or in slices that hand the page back between them
// (`runInSlices`), so both give the same result by construction.
//
//   function* countSteps(items: string[]): Steps<number> {
//     for (let i = 0; i < items.length; i++) { work(items[i]); yield i / items.length; }
//     return items.length;
//   }
//   runSteps(countSteps(list));                                  // at once
//   await runInSlices(countSteps(list), { onProgress: show });  // between frames

/** A pass that yields its progress (0 to 1, or nothing) between entries and returns its result. */
export type Steps<T> = Generator<number | void, T, void>;

/** Runs a pass to its end at once. */
export function runSteps<T>(steps: Steps<T>): T {
  for (;;) {
    const next = steps.next();
    if (next.done) return next.value;
  }
}

export interface SliceOptions {
  /** How long one slice may run before the page gets its turn, in milliseconds. */
  budgetMs?: number;
  /** Hears the progress after each slice that did not finish the pass. */
  onProgress?: (fraction: number) => void;
  /** Waits for the page's turn; a macrotask by default. */
  pause?: () => Promise<void>;
}

const SLICE_MS = 80;

const nextTask = (): Promise<void> => new Promise((resolve) => setTimeout(resolve, 0));

/**
 * Runs a pass in slices of about `budgetMs`, giving the page its turn between them. A pass that
 * ends within its first slice runs without a pause, so small documents cost nothing more.
 */
export async function runInSlices<T>(steps: Steps<T>, options: SliceOptions = {}): Promise<T> {
  const budget = options.budgetMs ?? SLICE_MS;
  const pause = options.pause ?? nextTask;
  let progress = 0;
  let sliceStart = performance.now();
  for (;;) {
    const next = steps.next();
    if (next.done) return next.value;
    if (typeof next.value === "number") progress = next.value;
    if (performance.now() - sliceStart >= budget) {
      options.onProgress?.(Math.min(1, Math.max(0, progress)));
      await pause();
      sliceStart = performance.now();
    }
  }
}

/** Maps a pass's progress into a part of a larger one (from `start`, `share` wide). */
export function* partOf<T>(steps: Steps<T>, start: number, share: number): Steps<T> {
  for (;;) {
    const next = steps.next();
    if (next.done) return next.value;
    yield typeof next.value === "number" ? start + next.value * share : undefined;
  }
}
