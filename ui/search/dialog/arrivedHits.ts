// The maps' hits of one query that have arrived: the first ones with the query, the others by
// parts of PART_SIZE hits as their rows come into view. Each part is asked for once; a failed one
// may be asked for again.
import type { QueryHits } from "../indexing/searchSource";
import type { SearchResult } from "../results/searchResult";

/** Hits asked for at once: a screenful and more, so that scrolling asks seldom. */
const PART_SIZE = 100;

/** A run of one map's hits, `from` (inclusive) to `to` (exclusive). */
export interface MapPart {
  fileName: string;
  from: number;
  to: number;
}

export class ArrivedHits {
  private readonly byFile = new Map<string, (SearchResult | undefined)[]>();
  private readonly counts: ReadonlyMap<string, number>;
  private readonly asked = new Set<string>();

  constructor(hits: QueryHits) {
    this.counts = new Map(hits.mapCounts);
    for (const hit of hits.firstMapHits) {
      if (hit.mapFile === undefined) continue;
      const list = this.byFile.get(hit.mapFile);
      if (list) list.push(hit);
      else this.byFile.set(hit.mapFile, [hit]);
    }
  }

  hit(fileName: string, at: number): SearchResult | undefined {
    return this.byFile.get(fileName)?.[at];
  }

  /** The whole parts that cover `missing` and were not asked for yet; they count as asked from now. */
  ask(missing: readonly MapPart[]): MapPart[] {
    const parts: MapPart[] = [];
    for (const { fileName, from, to } of missing) {
      const count = this.counts.get(fileName) ?? 0;
      for (let n = Math.floor(from / PART_SIZE); n * PART_SIZE < Math.min(to, count); n++) {
        const key = `${n} ${fileName}`;
        if (this.asked.has(key)) continue;
        this.asked.add(key);
        parts.push({ fileName, from: n * PART_SIZE, to: Math.min(count, (n + 1) * PART_SIZE) });
      }
    }
    return parts;
  }

  put(part: MapPart, hits: readonly SearchResult[]): void {
    let list = this.byFile.get(part.fileName);
    if (!list) this.byFile.set(part.fileName, (list = []));
    hits.slice(0, part.to - part.from).forEach((hit, k) => (list[part.from + k] = hit));
  }

  /** A part that failed to arrive: the next look at its rows asks again. */
  forget(part: MapPart): void {
    this.asked.delete(`${Math.floor(part.from / PART_SIZE)} ${part.fileName}`);
  }
}
