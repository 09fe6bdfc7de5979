// The one way a plain value is written into a YAML document, so that comments, key order, scalar
// styles and the class tags of everything still in place survive.
//
//   mergeValue(doc, node, value, { engine, kind })  → the node to put where `node` stood
//   mergeFields(doc, map, fields, { engine, kind }) sets some fields of a mapping, keeps the rest
//   newNode(doc, value, { engine, kind })           → a new node, tagged from the engine tag table
//
//   const route = mergeValue(doc, routeNode, plainRoute, { engine: "xp", kind: "moveRoute" });
//   mergeFields(doc, itemNode, { members }, { engine, kind: "troop" });
//
// `kind` names the object at the node ("page", "command[]", "event{}", ...: engineTags.ts); the
// kinds inside it follow from the table. Without a kind nothing is tagged anew, and a mapping
// added to a list takes the tag of a sibling with the same keys.
//
// Rules: a scalar keeps its style and comments, and its tag while the same value comes back (a
// `!ruby/symbol` keeps it for any text); a mapping merges key by key and drops keys the value
// lacks; a command whose code changed gets new parameters; a list matches its old items by value
// first, then by command code, then by position, and what is left becomes a new node.
import { Document, Scalar, Schema, isAlias, isCollection, isMap, isPair, isScalar, isSeq, visit } from "yaml";
import type { Node, Pair, YAMLMap, YAMLSeq } from "yaml";
import { SYMBOL_TAG, placeAt, tagOfPlace, type ObjectKind, type Place } from "./engineTags";
import { CODE_KEYS, PARAMETER_KEYS, commandCode } from "./commandReader";
import { isRecord, type PlainRecord } from "./plainRecord";
import type { EngineType } from "./engineType";

export interface MergeOptions {
  engine?: EngineType;
  /** What stands at the node; decides the class tags of new nodes inside it. */
  kind?: ObjectKind;
}

type PlainScalar = null | boolean | number | string;

interface Context {
  doc: Document;
  engine: EngineType | undefined;
}

// Deeper values are refused instead of running out of stack; game data is a few levels deep.
const MAX_DEPTH = 400;

function context(doc: Document, options: MergeOptions | undefined): Context {
  return { doc, engine: options?.engine };
}

function tooDeep(): never {
  throw new Error(`The value is nested more than ${MAX_DEPTH} levels deep and cannot be written.`);
}

function isPlainScalar(value: unknown): value is PlainScalar {
  return value === null || ["boolean", "number", "string", "bigint"].includes(typeof value);
}

export function keyText(pair: Pair): string | undefined {
  const key = pair.key;
  if (isScalar(key)) return key.value === null ? "" : String(key.value);
  if (key === null || ["string", "number", "boolean"].includes(typeof key)) return String(key ?? "");
  return undefined;
}

/** A function finding pairs by key text; large mappings get an index. */
function pairFinder(map: YAMLMap): (key: string) => Pair | undefined {
  const items = map.items;
  if (items.length <= 16) {
    return (key) => {
      for (const pair of items) if (keyText(pair) === key) return pair;
      return undefined;
    };
  }
  const index = new Map<string, Pair>();
  for (const pair of items) {
    const key = keyText(pair);
    if (key !== undefined && !index.has(key)) index.set(key, pair);
  }
  return (key) => index.get(key);
}

export function mergeValue(doc: Document, old: unknown, value: unknown, options?: MergeOptions): Node {
  return merge(context(doc, options), old, value, options?.kind, 0);
}

export function newNode(doc: Document, value: unknown, options?: MergeOptions): Node {
  return create(context(doc, options), value, options?.kind, 0);
}

/** Sets each field of `fields` (undefined values skipped) on a mapping node; other keys stay. */
export function mergeFields(doc: Document, map: YAMLMap, fields: PlainRecord, options?: MergeOptions): void {
  const ctx = context(doc, options);
  const find = pairFinder(map);
  for (const [key, value] of Object.entries(fields)) {
    if (value === undefined) continue;
    const place = placeAt(ctx.engine, options?.kind, key, fields, value);
    const pair = find(key);
    if (pair) pair.value = merge(ctx, pair.value, value, place, 1);
    else {
      // An empty `{}` that gets entries is written as a block, as the conversion writes one.
      if (map.flow && map.items.length === 0) map.flow = false;
      map.items.push(newPair(ctx, map, options?.kind, key, value, place, 1));
    }
  }
}

const INTEGER_TEXT = /^(0|-?[1-9][0-9]{0,15})$/;

/**
 * The key a new pair gets: plain records key everything by text, but the engine keys events and
 * map infos by integer id, so a mapping from ids (or one whose keys are all numbers) gets numbers.
 */
function pairKey(map: YAMLMap, mapPlace: Place, key: string): string | number {
  if (!INTEGER_TEXT.test(key)) return key;
  const byId = typeof mapPlace === "string" && mapPlace.endsWith("{}");
  const numbered =
    map.items.length > 0 && map.items.every((pair) => isScalar(pair.key) && typeof pair.key.value === "number");
  return byId || numbered ? Number(key) : key;
}

function newPair(
  ctx: Context,
  map: YAMLMap,
  mapPlace: Place,
  key: string,
  value: unknown,
  place: Place,
  depth: number,
): Pair {
  const pair = ctx.doc.createPair(pairKey(map, mapPlace, key), null) as Pair;
  pair.value = create(ctx, value, place, depth);
  return pair;
}

function merge(ctx: Context, old: unknown, value: unknown, place: Place, depth: number): Node {
  if (depth > MAX_DEPTH) tooDeep();
  if (isPlainScalar(value)) {
    if (isScalar(old)) {
      setScalarValue(old, value);
      return old;
    }
    return create(ctx, value, place, depth);
  }
  if (Array.isArray(value) && isSeq(old)) {
    mergeSeq(ctx, old, value, place, depth);
    return old;
  }
  if (isRecord(value) && isMap(old)) {
    mergeMap(ctx, old, value, place, depth);
    return old;
  }
  return create(ctx, value, place, depth);
}

function nodeCode(map: YAMLMap): unknown {
  for (const key of CODE_KEYS) {
    const pair = map.items.find((p) => keyText(p) === key);
    if (pair) return isScalar(pair.value) ? pair.value.value : pair.value;
  }
  return undefined;
}

function mergeMap(ctx: Context, map: YAMLMap, record: PlainRecord, place: Place, depth: number): void {
  // A command whose code changed takes other parameter objects: the old ones' classes would be
  // wrong for them, so its parameters are built afresh.
  const oldCode = nodeCode(map);
  const codeChanged = oldCode !== undefined && oldCode !== commandCode(record);
  const find = pairFinder(map);
  let used = 0;
  const added: Pair[] = [];
  for (const key in record) {
    const value = record[key];
    if (value === undefined) continue;
    const childPlace = placeAt(ctx.engine, place, key, record, value);
    const pair = find(key);
    if (pair && codeChanged && (PARAMETER_KEYS as readonly string[]).includes(key)) {
      pair.value = create(ctx, value, childPlace, depth + 1);
      used++;
    } else if (pair) {
      pair.value = merge(ctx, pair.value, value, childPlace, depth + 1);
      used++;
    } else {
      added.push(newPair(ctx, map, place, key, value, childPlace, depth + 1));
    }
  }
  // Keys the new value no longer has go, as they would with a replacement.
  if (used < map.items.length) {
    map.items = map.items.filter((pair) => {
      const key = keyText(pair);
      return key === undefined || (Object.hasOwn(record, key) && record[key] !== undefined);
    });
  }
  if (added.length > 0) map.items.push(...added);
  if (map.flow && used === 0 && added.length > 0 && map.items.length === added.length) map.flow = false;
}

// ---------------------------------------------------------------- lists

function mergeSeq(ctx: Context, seq: YAMLSeq, list: unknown[], place: Place, depth: number): void {
  const old = seq.items as unknown[];
  const match = matchItems(old, list);
  const items = new Array<unknown>(list.length);
  for (let j = 0; j < list.length; j++) {
    const value = list[j];
    const how = match.how[j];
    const i = match.index[j];
    if (how === EQUAL) {
      items[j] = old[i];
      continue;
    }
    const itemPlace = placeAt(ctx.engine, place, j, list, value);
    if (how === KEPT) items[j] = merge(ctx, old[i], value, itemPlace, depth + 1);
    else if (how === COPY) items[j] = merge(ctx, copyOf(old[i] as Node), value, itemPlace, depth + 1);
    else items[j] = newListItem(ctx, old, value, itemPlace, depth + 1);
  }
  if (!sameList(items, old)) seq.items = items;
  // The conversion writes an empty list as `[]`; one that gets items is written as a block.
  if (seq.flow && old.length === 0 && items.length > 0) seq.flow = false;
}

/** How a new list value was matched: a new node, an old item merged, a copy of one, or equal. */
const NEW = 0;
const KEPT = 1;
const COPY = 2;
const EQUAL = 3;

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

/**
 * A list item no old item stands for. The table tags it where it knows the place; otherwise a
 * mapping takes the shape of a tagged sibling with the same keys (a new animation frame is of its
 * siblings' class).
 */
function newListItem(ctx: Context, oldItems: unknown[], value: unknown, place: Place, depth: number): Node {
  if (tagOfPlace(ctx.engine, place) !== undefined || !isRecord(value)) return create(ctx, value, place, depth);
  const keys = Object.keys(value).filter((key) => value[key] !== undefined);
  for (let i = oldItems.length - 1; i >= 0; i--) {
    const sibling = oldItems[i];
    if (isMap(sibling) && sibling.tag && sameKeys(sibling, keys)) {
      const copy = copyOf(sibling) as YAMLMap;
      mergeMap(ctx, copy, value, place, depth);
      return copy;
    }
  }
  return create(ctx, value, place, depth);
}

function sameKeys(map: YAMLMap, keys: string[]): boolean {
  if (map.items.length !== keys.length) return false;
  const wanted = new Set(keys);
  return map.items.every((pair) => {
    const key = keyText(pair);
    return key !== undefined && wanted.has(key);
  });
}

// A copied node must not repeat its comments or anchors.
export function copyOf(node: Node): Node {
  const copy = (isScalar(node) || isCollection(node) ? node.clone() : node) as Node;
  const strip = (n: Node) => {
    n.comment = undefined;
    n.commentBefore = undefined;
    n.spaceBefore = false;
    if (!isAlias(n)) n.anchor = undefined;
    delete (n as { range?: unknown }).range;
  };
  strip(copy);
  visit(copy, (_key, n) => {
    if (isPair(n)) return;
    if (isScalar(n) || isCollection(n) || isAlias(n)) strip(n);
  });
  return copy;
}

// ---------------------------------------------------------------- plain-value keys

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
function nodeKey(node: unknown, depth: number): string | undefined {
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

function sameList(a: readonly unknown[], b: readonly unknown[]): boolean {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}

function plainKey(value: unknown): string | undefined {
  try {
    return JSON.stringify(value);
  } catch {
    return undefined;
  }
}

// ---------------------------------------------------------------- scalars and new nodes

// Strings that a reader of either YAML version could take for a number, boolean, null or date
// are double-quoted, so they are still strings when read back.
const TYPED_TAGS = [...new Schema({ schema: "core" }).tags, ...new Schema({ schema: "yaml-1.1" }).tags].filter(
  (tag) => tag.default && tag.tag !== "tag:yaml.org,2002:str" && tag.test,
);

function stringNeedsQuotes(text: string): boolean {
  return TYPED_TAGS.some((tag) => tag.test!.test(text));
}

// Texts of several lines are written double-quoted, as the conversion writes them (the library
// would pick a block scalar, which the fast reader leaves to the library).
function wantsDoubleQuotes(text: string): boolean {
  return text.includes("\n") || stringNeedsQuotes(text);
}

function setScalarValue(scalar: Scalar, value: PlainScalar): void {
  if (scalar.value === value) return;
  // A Symbol stays one whatever its name; any other tag (such as `!binary`, the form of bytes
  // that are not UTF-8) described the old text only.
  if (scalar.tag !== undefined && !(scalar.tag === SYMBOL_TAG && typeof value === "string")) scalar.tag = undefined;
  const typeChanged = typeof scalar.value !== typeof value;
  scalar.value = value;
  if (typeChanged) scalar.format = undefined;
  if (typeof value === "string") {
    if ((scalar.type === undefined || scalar.type === Scalar.PLAIN) && wantsDoubleQuotes(value)) {
      scalar.type = Scalar.QUOTE_DOUBLE;
    }
  } else if (scalar.type !== undefined && scalar.type !== Scalar.PLAIN) {
    // A number or boolean written in quotes would read back as text.
    scalar.type = Scalar.PLAIN;
  }
}

function create(ctx: Context, value: unknown, place: Place, depth: number): Node {
  checkDepth(value, depth);
  const node = ctx.doc.createNode(value, { aliasDuplicateObjects: false }) as Node;
  quoteTypedStrings(node);
  if (place !== undefined) tagNew(ctx.engine, node, value, place);
  return node;
}

function checkDepth(value: unknown, depth: number): void {
  const stack: Array<[unknown, number]> = [[value, depth]];
  while (stack.length > 0) {
    const [v, d] = stack.pop()!;
    if (typeof v !== "object" || v === null) continue;
    if (d >= MAX_DEPTH) tooDeep();
    for (const child of Object.values(v)) stack.push([child, d + 1]);
  }
}

/** Gives a new node and the objects inside it the tags of their places. */
function tagNew(engine: EngineType | undefined, node: unknown, value: unknown, place: Place): void {
  const tag = tagOfPlace(engine, place);
  if (tag === SYMBOL_TAG) {
    if (isScalar(node) && typeof node.value === "string") node.tag = tag;
    return;
  }
  if (isMap(node)) {
    if (tag) node.tag = tag;
    if (!isRecord(value)) return;
    const byId = typeof place === "string" && place.endsWith("{}");
    for (const pair of node.items) {
      const key = keyText(pair);
      if (key === undefined) continue;
      if (byId && isScalar(pair.key) && INTEGER_TEXT.test(key)) pair.key.value = Number(key);
      const childPlace = placeAt(engine, place, key, value, value[key]);
      if (childPlace !== undefined) tagNew(engine, pair.value, value[key], childPlace);
    }
  } else if (isSeq(node) && Array.isArray(value)) {
    node.items.forEach((item, i) => {
      const childPlace = placeAt(engine, place, i, value, value[i]);
      if (childPlace !== undefined) tagNew(engine, item, value[i], childPlace);
    });
  }
}

function quoteTypedStrings(node: Node): void {
  const mark = (n: unknown) => {
    if (isScalar(n) && typeof n.value === "string" && wantsDoubleQuotes(n.value)) n.type = Scalar.QUOTE_DOUBLE;
  };
  mark(node);
  visit(node, {
    Scalar(key, n) {
      if (key !== "key") mark(n);
    },
  });
}
