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
import { CODE_KEYS, PARAMETER_KEYS, SYMBOL_TAG, commandCode, placeAt, tagOfPlace, type ObjectKind, type Place } from "./engineTags";
import type { EngineType } from "./services";

export interface MergeOptions {
  engine?: EngineType;
  /** What stands at the node; decides the class tags of new nodes inside it. */
  kind?: ObjectKind;
}

type PlainScalar = null | boolean | number | string;
type PlainRecord = Record<string, unknown>;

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

export function isPlainScalar(value: unknown): value is PlainScalar {
  return value === null || ["boolean", "number", "string", "bigint"].includes(typeof value);
}

function isRecord(value: unknown): value is PlainRecord {
  return typeof value === "object" && value !== null && !Array.isArray(value);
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
    else map.items.push(newPair(ctx, key, value, place, 1));
  }
}

function newPair(ctx: Context, key: string, value: unknown, place: Place, depth: number): Pair {
  const pair = ctx.doc.createPair(key, null) as Pair;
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
      added.push(newPair(ctx, key, value, childPlace, depth + 1));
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

// JSON writes NaN, the infinities and missing list entries as null: a key holding null may stand
// for another value, so such an item is merged rather than taken as it is.
function exactKey(key: string): boolean {
  return !key.includes("null");
}

/**
 * Pairs new list values with old item nodes: the first unused equal one (a second copy of it gets
 * a copy), then an unused item with the same command code, in order, then the unused item at the
 * same position.
 */
export function matchItems(old: readonly unknown[], list: readonly unknown[]): ItemMatches {
  const oldKeys = old.map((node) => nodeKey(node, 0));
  const newKeys = list.map(plainKey);
  const taken = new Uint8Array(old.length);
  const how = new Uint8Array(list.length);
  const index = new Int32Array(list.length).fill(-1);
  const matched = (j: number) => how[j] !== NEW;
  const keep = (j: number, i: number, equal: boolean) => {
    how[j] = equal && exactKey(newKeys[j]!) ? EQUAL : KEPT;
    index[j] = i;
    taken[i] = 1;
  };

  // An unchanged list, the common case, needs no look-ups.
  if (old.length === list.length && newKeys.every((key, j) => key !== undefined && key === oldKeys[j])) {
    for (let j = 0; j < list.length; j++) keep(j, j, true);
    return { how, index };
  }

  const byKey = indexUntaken(old.length, taken, (i) => oldKeys[i]);
  let firstEqual: Map<string, number> | undefined;
  for (let j = 0; j < list.length; j++) {
    const key = newKeys[j];
    if (matched(j) || key === undefined) continue;
    const i = byKey.take(key, taken);
    if (i !== undefined) {
      keep(j, i, true);
      continue;
    }
    if (!firstEqual) {
      firstEqual = new Map();
      oldKeys.forEach((k, n) => k !== undefined && !firstEqual!.has(k) && firstEqual!.set(k, n));
    }
    const first = firstEqual.get(key);
    if (first !== undefined) {
      how[j] = COPY;
      index[j] = first;
    }
  }

  const byCode = indexUntaken(old.length, taken, (i) => (isMap(old[i]) ? codeKey(nodeCode(old[i] as YAMLMap)) : undefined));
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

function codeKey(code: unknown): string | undefined {
  return isPlainScalar(code) ? `${typeof code}:${String(code)}` : undefined;
}

/** Untaken old indices by a key, each key's in order. */
function indexUntaken(count: number, taken: Uint8Array, keyOf: (i: number) => string | undefined) {
  const queues = new Map<string, { at: number; indices: number[] }>();
  for (let i = 0; i < count; i++) {
    const key = keyOf(i);
    if (key === undefined || taken[i]) continue;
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
  /** Per entry: the pair or item, its value node, and the value's scalar value or key text. */
  entries: unknown[];
  values: unknown[];
  marks: unknown[];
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

function entryValue(entry: unknown): unknown {
  return isPair(entry) ? entry.value : entry;
}

function mark(value: unknown, depth: number): unknown {
  return isScalar(value) ? value.value : nodeKey(value, depth);
}

function stillValid(cached: KeyEntry, items: readonly unknown[], depth: number): boolean {
  if (items.length !== cached.entries.length) return false;
  for (let i = 0; i < items.length; i++) {
    const entry = items[i];
    const value = entryValue(entry);
    if (entry !== cached.entries[i] || value !== cached.values[i]) return false;
    if (isPair(entry) && keyText(entry) !== cached.marks[i * 2 + 1]) return false;
    const old = cached.marks[i * 2];
    const now = mark(value, depth + 1);
    if (now !== old && !(Number.isNaN(now) && Number.isNaN(old))) return false;
  }
  return true;
}

/** A text equal for plain-equal values (as `JSON.stringify` of the node's plain value). */
export function nodeKey(node: unknown, depth: number): string | undefined {
  if (isScalar(node)) return scalarKey(node.value);
  if (!(isMap(node) || isSeq(node)) || depth > MAX_DEPTH) return undefined;
  const items = node.items as unknown[];
  const cached = (node as Keyed)[PLAIN_KEY];
  if (cached && cached.node === node && stillValid(cached, items, depth)) return cached.key;
  const map = isMap(node);
  const entries: unknown[] = [];
  const values: unknown[] = [];
  const marks: unknown[] = [];
  const parts: string[] = [];
  let complete = true;
  for (const entry of items) {
    const value = entryValue(entry);
    const name = map ? keyText(entry as Pair) : undefined;
    const childKey = nodeKey(value, depth + 1);
    entries.push(entry);
    values.push(value);
    marks.push(isScalar(value) ? value.value : childKey, name);
    if (childKey === undefined || (map && name === undefined)) complete = false;
    else parts.push(map ? `${JSON.stringify(name)}:${childKey}` : childKey);
  }
  const key = !complete ? undefined : map ? `{${parts.join(",")}}` : `[${parts.join(",")}]`;
  (node as Keyed)[PLAIN_KEY] = { node, entries, values, marks, key };
  return key;
}

function sameList(a: readonly unknown[], b: readonly unknown[]): boolean {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}

export function plainKey(value: unknown): string | undefined {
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

export function stringNeedsQuotes(text: string): boolean {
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
    for (const pair of node.items) {
      const key = keyText(pair);
      if (key === undefined) continue;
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
