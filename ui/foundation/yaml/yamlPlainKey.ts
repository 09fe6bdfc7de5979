// A text equal for plain-equal values, read off a YAML node as `JSON.stringify` would write the
// node's plain value, so that list items can be matched with new values without converting them.
import { isMap, isScalar, isSeq } from "yaml";
import type { Pair, Scalar, YAMLMap, YAMLSeq } from "yaml";
import { MAX_DEPTH, keyText } from "./yamlNodes";

interface KeyEntry {
  node: object;
  /**
   * What the key was built from, per entry: for a mapping the pair, its key node and key value,
   * its value node, and the value's scalar value or key text with whether it is a scalar (six
   * slots); for a list the item and its mark and scalar flag (three).
   */
  state: unknown[];
  map: boolean;
  key: string | undefined;
}

// Each collection's key, with what it was built from, kept on the node: an unchanged list gives
// its cached text, so matching a long list again after one edit builds only the changed items'
// keys. (A weak map of every node of a large file costs far more in garbage collection.)
const PLAIN_KEY = Symbol("plain key");
type Keyed = { [PLAIN_KEY]?: KeyEntry };

function scalarKey(value: unknown): string | undefined {
  if (typeof value === "number" && !Number.isFinite(value)) return `!${value}`;
  if (typeof value === "bigint") return String(value);
  return value === undefined ? undefined : JSON.stringify(value);
}

function sameMark(now: unknown, old: unknown): boolean {
  return now === old || (now !== now && old !== old);
}

function stillValid(cached: KeyEntry, node: YAMLMap | YAMLSeq, map: boolean, depth: number): boolean {
  const items = node.items as unknown[];
  const st = cached.state;
  if (items.length * (map ? 6 : 3) !== st.length) return false;
  for (let i = 0; i < items.length; i++) {
    let value: unknown;
    let o: number;
    if (map) {
      const pair = items[i] as Pair;
      o = i * 6;
      if (
        pair !== st[o] ||
        pair.key !== st[o + 1] ||
        (pair.key as Scalar | null)?.value !== st[o + 2] ||
        pair.value !== st[o + 3]
      )
        return false;
      value = pair.value;
      o += 4;
    } else {
      value = items[i];
      o = i * 3;
      if (value !== st[o]) return false;
      o += 1;
    }
    const now = st[o + 1] ? (value as Scalar).value : nodeKey(value, depth + 1);
    if (!sameMark(now, st[o])) return false;
  }
  return true;
}

/** A text equal for plain-equal values (as `JSON.stringify` of the node's plain value). */
export function nodeKey(node: unknown, depth: number): string | undefined {
  // A collection seen before answers from its cache without asking what it is.
  const cached = typeof node === "object" && node !== null ? (node as Keyed)[PLAIN_KEY] : undefined;
  if (cached && cached.node === node && depth <= MAX_DEPTH && stillValid(cached, node as YAMLMap, cached.map, depth))
    return cached.key;
  if (isScalar(node)) return scalarKey(node.value);
  const map = isMap(node);
  if (!(map || isSeq(node)) || depth > MAX_DEPTH) return undefined;
  const collection = node as YAMLMap | YAMLSeq;
  const state: unknown[] = [];
  const parts: string[] = [];
  let complete = true;
  for (const entry of collection.items as unknown[]) {
    const value = map ? (entry as Pair).value : entry;
    const scalar = isScalar(value);
    const childKey = nodeKey(value, depth + 1);
    if (map) {
      const pair = entry as Pair;
      const name = keyText(pair);
      state.push(pair, pair.key, (pair.key as Scalar | null)?.value, value);
      if (name === undefined) complete = false;
      else if (childKey !== undefined) parts.push(`${JSON.stringify(name)}:${childKey}`);
    } else {
      state.push(entry);
      if (childKey !== undefined) parts.push(childKey);
    }
    state.push(scalar ? (value as Scalar).value : childKey, scalar);
    if (childKey === undefined) complete = false;
  }
  const key = !complete ? undefined : map ? `{${parts.join(",")}}` : `[${parts.join(",")}]`;
  (node as Keyed)[PLAIN_KEY] = { node, state, map, key };
  return key;
}

/** The key of a plain value, or undefined for one JSON cannot write. */
export function plainKey(value: unknown): string | undefined {
  try {
    return JSON.stringify(value);
  } catch {
    return undefined;
  }
}
