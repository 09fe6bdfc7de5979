// What the merge, its list matching and its new nodes read off YAML nodes alike: a pair's key
// text, a mapping's command code, whether a value is a plain scalar, and how deep a value may go.
import { isScalar } from "yaml";
import type { Pair, YAMLMap } from "yaml";
import { CODE_KEYS } from "../model/commandReader";

export type PlainScalar = null | boolean | number | string;

// Deeper values are refused instead of running out of stack; game data is a few levels deep.
export const MAX_DEPTH = 400;

export function tooDeep(): never {
  throw new Error(`The value is nested more than ${MAX_DEPTH} levels deep and cannot be written.`);
}

export const INTEGER_TEXT = /^(0|-?[1-9][0-9]{0,15})$/;

export function isPlainScalar(value: unknown): value is PlainScalar {
  return value === null || ["boolean", "number", "string", "bigint"].includes(typeof value);
}

export function keyText(pair: Pair): string | undefined {
  const key = pair.key;
  if (isScalar(key)) return key.value === null ? "" : String(key.value);
  if (key === null || ["string", "number", "boolean"].includes(typeof key)) return String(key ?? "");
  return undefined;
}

export function nodeCode(map: YAMLMap): unknown {
  for (const key of CODE_KEYS) {
    const pair = map.items.find((p) => keyText(p) === key);
    if (pair) return isScalar(pair.value) ? pair.value.value : pair.value;
  }
  return undefined;
}
