// Which old item of a YAML list each value of its new plain form takes the place of, so that the
// merge keeps the comments, styles and class tags of items that moved, stayed or were copied.
import { isMap, isScalar } from "yaml";
import type { YAMLMap } from "yaml";
import { commandCode } from "../model/commandReader";
import { nodeKey, plainKey } from "./yamlPlainKey";
import { isPlainScalar, nodeCode } from "./yamlNodes";

/** How a new list value was matched: a new node, an old item merged, a copy of one, or equal. */
const NEW = 0;
export const KEPT = 1;
export const COPY = 2;
export const EQUAL = 3;

export interface ItemMatches {
  how: Uint8Array;
  /** The old item's index, for every match but NEW. */
  index: Int32Array;
}

/**
 * Pairs new list values with old item nodes: the first unused equal one (a second copy of it gets
 * a copy), then an unused item with the same command code, in order, then the unused item at the
 * same position.
 */
export function matchItems(old: readonly unknown[], list: readonly unknown[]): ItemMatches {
  const keys = new ItemKeys(old, list);
  const taken = new Uint8Array(old.length);
  const how = new Uint8Array(list.length);
  const index = new Int32Array(list.length).fill(-1);
  const matched = (j: number) => how[j] !== NEW;
  const keep = (j: number, i: number, equal: boolean) => {
    how[j] = equal && keys.exact(j) ? EQUAL : KEPT;
    index[j] = i;
    taken[i] = 1;
  };

  // Items equal at the same place (an edit in place), or at the same place from either end (an
  // insertion or removal), are found without look-ups. Where the rest is small, checking that none
  // of it equals one of them shows that the first unused equal item of each is its own; otherwise
  // every item is looked up.
  for (const pairs of [samePlace(keys, old.length, list.length), sameEnds(keys, old.length, list.length)]) {
    const rest = restOf(pairs, old.length, list.length);
    if (rest.newer.length + rest.older.length > 64 || !keys.apart(rest.older, rest.newer, pairs)) continue;
    for (let k = 0; k < pairs.newer.length; k++) keep(pairs.newer[k], pairs.older[k], true);
    if (rest.newer.length === 0) return { how, index };
    break;
  }

  const byKey = indexUntaken(old.length, taken, (i) => keys.old(i));
  let firstEqual: Map<string, number> | undefined;
  const few = list.length - matchedCount(how) <= 64;
  for (let j = 0; j < list.length; j++) {
    if (matched(j)) continue;
    const key = keys.new(j);
    if (key === undefined) continue;
    const i = byKey.take(key, taken);
    if (i !== undefined) {
      keep(j, i, true);
      continue;
    }
    // A few values are compared with each old item; many get a look-up table.
    let first: number | undefined;
    if (few) {
      for (let n = 0; n < old.length && first === undefined; n++) if (keys.equal(j, n)) first = n;
    } else {
      if (!firstEqual) {
        firstEqual = new Map();
        for (let n = 0; n < old.length; n++) {
          const k = keys.old(n);
          if (k !== undefined && !firstEqual.has(k)) firstEqual.set(k, n);
        }
      }
      first = firstEqual.get(key);
    }
    if (first !== undefined) {
      how[j] = COPY;
      index[j] = first;
    }
  }

  const byCode = indexUntaken(old.length, taken, (i) =>
    isMap(old[i]) ? codeKey(nodeCode(old[i] as YAMLMap)) : undefined,
  );
  for (let j = 0; j < list.length; j++) {
    const code = matched(j) ? undefined : codeKey(commandCode(list[j]));
    if (code === undefined) continue;
    const i = byCode.take(code, taken);
    if (i !== undefined) keep(j, i, false);
  }

  for (let j = 0; j < list.length; j++) {
    if (!matched(j) && j < old.length && !taken[j]) keep(j, j, false);
  }
  return { how, index };
}

/** New values paired with old items, both in ascending order. */
interface Pairs {
  newer: number[];
  older: number[];
}

function samePlace(keys: ItemKeys, oldCount: number, newCount: number): Pairs {
  const pairs: Pairs = { newer: [], older: [] };
  for (let j = 0; j < Math.min(oldCount, newCount); j++) {
    if (keys.equal(j, j)) {
      pairs.newer.push(j);
      pairs.older.push(j);
    }
  }
  return pairs;
}

function sameEnds(keys: ItemKeys, oldCount: number, newCount: number): Pairs {
  let head = 0;
  while (head < oldCount && head < newCount && keys.equal(head, head)) head++;
  let tail = 0;
  while (tail < oldCount - head && tail < newCount - head && keys.equal(newCount - 1 - tail, oldCount - 1 - tail))
    tail++;
  const pairs: Pairs = { newer: [], older: [] };
  for (let k = 0; k < head; k++) {
    pairs.newer.push(k);
    pairs.older.push(k);
  }
  for (let k = tail - 1; k >= 0; k--) {
    pairs.newer.push(newCount - 1 - k);
    pairs.older.push(oldCount - 1 - k);
  }
  return pairs;
}

/** The new values and old items no pair holds. */
function restOf(pairs: Pairs, oldCount: number, newCount: number): { newer: number[]; older: number[] } {
  const newPaired = new Uint8Array(newCount);
  const oldPaired = new Uint8Array(oldCount);
  for (const j of pairs.newer) newPaired[j] = 1;
  for (const i of pairs.older) oldPaired[i] = 1;
  const newer: number[] = [];
  const older: number[] = [];
  for (let j = 0; j < newCount; j++) if (!newPaired[j]) newer.push(j);
  for (let i = 0; i < oldCount; i++) if (!oldPaired[i]) older.push(i);
  return { newer, older };
}

const UNKNOWN = Symbol("not computed");

/** The plain-value keys of old items and new values, computed when first needed. */
class ItemKeys {
  private readonly oldKeys: Array<string | undefined | typeof UNKNOWN>;
  private readonly newKeys: Array<string | undefined | typeof UNKNOWN>;
  constructor(
    private readonly oldItems: readonly unknown[],
    private readonly values: readonly unknown[],
  ) {
    this.oldKeys = new Array(oldItems.length).fill(UNKNOWN);
    this.newKeys = new Array(values.length).fill(UNKNOWN);
  }

  old(i: number): string | undefined {
    const known = this.oldKeys[i];
    return known !== UNKNOWN ? known : (this.oldKeys[i] = nodeKey(this.oldItems[i], 0));
  }

  new(j: number): string | undefined {
    const known = this.newKeys[j];
    return known !== UNKNOWN ? known : (this.newKeys[j] = plainKey(this.values[j]));
  }

  /** Whether new value j equals old item i as plain values (scalars compared directly). */
  equal(j: number, i: number): boolean {
    const node = this.oldItems[i];
    const value = this.values[j];
    if (isScalar(node) || isPlainScalar(value)) {
      return isScalar(node) && isPlainScalar(value) && typeof node.value === typeof value && node.value === value;
    }
    const key = this.new(j);
    return key !== undefined && key === this.old(i);
  }

  // JSON writes NaN, the infinities and missing list entries as null: a key holding null may
  // stand for another value, so such an item is merged rather than taken as it is.
  exact(j: number): boolean {
    const value = this.values[j];
    if (isPlainScalar(value)) return true;
    const key = this.new(j);
    return key !== undefined && !key.includes("null");
  }

  /**
   * Whether no old item of `restOld` equals a new value paired with a later old item, and no new
   * value of `restNew` equals an old item paired with a later new value.
   */
  apart(restOld: readonly number[], restNew: readonly number[], pairs: Pairs): boolean {
    const { newer, older } = pairs;
    for (const u of restOld)
      for (let k = 0; k < newer.length; k++) if (older[k] > u && this.equal(newer[k], u)) return false;
    for (const j of restNew)
      for (let k = 0; k < newer.length; k++) if (newer[k] > j && this.equal(j, older[k])) return false;
    return true;
  }
}

function matchedCount(how: Uint8Array): number {
  let count = 0;
  for (const h of how) if (h !== NEW) count++;
  return count;
}

function codeKey(code: unknown): string | undefined {
  return isPlainScalar(code) ? `${typeof code}:${String(code)}` : undefined;
}

/** Untaken old indices by a key, each key's in order. */
function indexUntaken(count: number, taken: Uint8Array, keyOf: (i: number) => string | undefined) {
  const queues = new Map<string, { at: number; indices: number[] }>();
  for (let i = 0; i < count; i++) {
    if (taken[i]) continue;
    const key = keyOf(i);
    if (key === undefined) continue;
    const queue = queues.get(key);
    if (queue) queue.indices.push(i);
    else queues.set(key, { at: 0, indices: [i] });
  }
  return {
    take(key: string, takenNow: Uint8Array): number | undefined {
      const queue = queues.get(key);
      if (!queue) return undefined;
      while (queue.at < queue.indices.length && takenNow[queue.indices[queue.at]]) queue.at++;
      return queue.at < queue.indices.length ? queue.indices[queue.at++] : undefined;
    },
  };
}
