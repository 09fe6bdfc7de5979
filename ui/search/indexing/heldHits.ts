// The hits a reading worker sends the page, packed: each hit's keys once per shape, and of its
// values only those that differ from the previous hit's (the hits of one place share their first
// fields), so that tens of thousands of hits cost the page little to take in.
//
//   const packed = packHits(hits);        on the worker
//   const hits = unpackHits(packed);      on the page: the same hits, their keys in the same order
import type { SearchResult } from "../results/searchResult";

export interface PackedHits {
  shapes: string[][];
  /** Per hit: its shape, how many leading values it shares with the previous hit, its other values. */
  rows: unknown[][];
}

/** A reader's hits by map file, with the commands of its command hits (by file and hit) for the page to describe. */
export interface HitsPart {
  byFile: [file: string, hits: PackedHits][];
  /** Every file's count of hits, when only the first hits were sent. */
  counts?: [file: string, count: number][];
  commands: [file: number, hit: number, command: unknown][];
}

export function packHits(hits: readonly SearchResult[]): PackedHits {
  const shapes: string[][] = [];
  const shapeOf = new Map<string, number>();
  const rows: unknown[][] = [];
  let previous: unknown[] = [];
  let previousShape = -1;
  for (const hit of hits) {
    // As JSON leaves them out of an object: a key without a value.
    const keys = Object.keys(hit).filter((key) => hit[key as keyof SearchResult] !== undefined);
    const name = keys.join(",");
    let shape = shapeOf.get(name);
    if (shape === undefined) {
      shape = shapes.push(keys) - 1;
      shapeOf.set(name, shape);
    }
    const values = keys.map((key) => hit[key as keyof SearchResult]);
    let same = 0;
    if (shape === previousShape)
      while (same < values.length && values[same] === previous[same] && typeof values[same] !== "object") same++;
    rows.push([shape, same, ...values.slice(same)]);
    previous = values;
    previousShape = shape;
  }
  return { shapes, rows };
}

export function unpackHits(packed: PackedHits): SearchResult[] {
  const hits: SearchResult[] = [];
  let previous: unknown[] = [];
  for (const row of packed.rows) {
    const keys = packed.shapes[row[0] as number];
    const same = row[1] as number;
    const values = same === 0 ? row.slice(2) : [...previous.slice(0, same), ...row.slice(2)];
    const hit: Record<string, unknown> = {};
    for (let k = 0; k < keys.length; k++) hit[keys[k]] = values[k];
    hits.push(hit as unknown as SearchResult);
    previous = values;
  }
  return hits;
}
