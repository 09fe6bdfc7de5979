// Reads of one file that overlap share one answer. While a project opens, the answers read for it
// are also kept until the opening ends, so that the shell's lists, the sidebar's counts and the
// first screen read each file once; a file found missing then stays missing too.
//
//   const texts = new SharedReads<string>();
//   texts.read(projectPath, key, () => invokeHost(...), isMissing)
//                                                          one command for overlapping callers
//   const end = texts.keepWhileOpening(projectPath)       later reads of that project share too
//   end()                                                  until here; then only overlaps share
//   texts.forget(key)                                      a write: the next read asks again
//
// Any other failed read is never kept: the next caller asks again.

interface Entry<T> {
  project: string;
  answer: Promise<T>;
  settled: boolean;
}

export class SharedReads<T> {
  private readonly entries = new Map<string, Entry<T>>();
  private keptProject: string | null = null;
  private keepRun = 0;

  /**
   * The answer of `run`, shared with every other read of `key` that overlaps it or is kept. A
   * failure that `isMissing` calls a missing file is kept like an answer.
   */
  read(
    project: string,
    key: string,
    run: () => Promise<T>,
    isMissing: (error: unknown) => boolean = () => false,
  ): Promise<T> {
    const known = this.entries.get(key);
    if (known) return known.answer;
    const entry: Entry<T> = { project, answer: run(), settled: false };
    this.entries.set(key, entry);
    const settle = () => {
      entry.settled = true;
      if (this.keptProject !== project) this.drop(key, entry);
    };
    entry.answer.then(settle, (error: unknown) => (isMissing(error) ? settle() : this.drop(key, entry)));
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
