// Reads of one file that overlap share one answer. While a project opens, the answers read for it
// are also kept until the opening ends, so that the shell's lists, the sidebar's counts and the
// first screen read each file once.
//
//   const texts = new SharedReads<string>();
//   texts.read(projectPath, key, () => invokeHost(...))   one command for overlapping callers
//   const end = texts.keepWhileOpening(projectPath)       later reads of that project share too
//   end()                                                  until here; then only overlaps share
//   texts.forget(key)                                      a write: the next read asks again
//
// A failed read is never kept: the next caller asks again.

interface Entry<T> {
  project: string;
  answer: Promise<T>;
  settled: boolean;
}

export class SharedReads<T> {
  private readonly entries = new Map<string, Entry<T>>();
  private keptProject: string | null = null;
  private keepRun = 0;

  /** The answer of `run`, shared with every other read of `key` that overlaps it or is kept. */
  read(project: string, key: string, run: () => Promise<T>): Promise<T> {
    const known = this.entries.get(key);
    if (known) return known.answer;
    const entry: Entry<T> = { project, answer: run(), settled: false };
    this.entries.set(key, entry);
    entry.answer.then(
      () => {
        entry.settled = true;
        if (this.keptProject !== project) this.drop(key, entry);
      },
      () => this.drop(key, entry),
    );
    return entry.answer;
  }

  /** Forgets the answer of `key`, in flight or kept: it may no longer be what the file holds. */
  forget(key: string): void {
    this.entries.delete(key);
  }

  /** Keeps the answers of the project's reads until the returned function is called. */
  keepWhileOpening(project: string): () => void {
    const run = ++this.keepRun;
    this.keptProject = project;
    this.dropSettled();
    return () => {
      if (run !== this.keepRun) return;
      this.keptProject = null;
      this.dropSettled();
    };
  }

  private drop(key: string, entry: Entry<T>): void {
    if (this.entries.get(key) === entry) this.entries.delete(key);
  }

  private dropSettled(): void {
    for (const [key, entry] of this.entries) if (entry.settled) this.entries.delete(key);
  }
}
