// A cache of one kind of project content (Base64 texts, decoded images, found paths), keyed by
// the project path, a colon and what names the entry. Emptying it keeps the entries filled while
// a project opens, for that project: they were read for this very opening, moments ago, and the
// first screen, which empties the caches as it is shown, would only read them again.

export class ProjectCache<V> {
  private readonly entries = new Map<string, V>();
  /** Keys filled during the opening under way. */
  private readonly fresh = new Set<string>();

  /** `opening`: the project being opened, or null. */
  constructor(private readonly opening: () => string | null) {}

  get(key: string): V | undefined {
    return this.entries.get(key);
  }

  set(key: string, value: V): void {
    this.entries.set(key, value);
    const project = this.opening();
    if (project !== null && key.startsWith(`${project}:`)) this.fresh.add(key);
  }

  delete(key: string): void {
    this.entries.delete(key);
    this.fresh.delete(key);
  }

  /** Empties the cache but for the opening's own entries. */
  clear(): void {
    for (const key of [...this.entries.keys()]) if (!this.fresh.has(key)) this.entries.delete(key);
  }

  /** The opening ended: its entries are ordinary ones from now on. */
  openingEnded(): void {
    this.fresh.clear();
  }
}
