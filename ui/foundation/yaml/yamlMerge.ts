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
// The matching is yamlItemMatch.ts; new nodes and scalar writes are yamlNewNode.ts.
import { isMap, isScalar, isSeq } from "yaml";
import type { Document, Node, Pair, YAMLMap, YAMLSeq } from "yaml";
import { placeAt, tagOfPlace, type ObjectKind, type Place } from "../model/engineTags";
import { PARAMETER_KEYS, commandCode } from "../model/commandReader";
import { isRecord, type PlainRecord } from "../model/plainRecord";
import type { EngineType } from "../model/engineType";
import { COPY, EQUAL, KEPT, matchItems } from "./yamlItemMatch";
import { copyOf, create, setScalarValue, type NodeContext } from "./yamlNewNode";
import { INTEGER_TEXT, MAX_DEPTH, isPlainScalar, keyText, nodeCode, tooDeep } from "./yamlNodes";

export { copyOf } from "./yamlNewNode";
export { keyText } from "./yamlNodes";

export interface MergeOptions {
  engine?: EngineType;
  /** What stands at the node; decides the class tags of new nodes inside it. */
  kind?: ObjectKind;
}

function context(doc: Document, options: MergeOptions | undefined): NodeContext {
  return { doc, engine: options?.engine };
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
  ctx: NodeContext,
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

function merge(ctx: NodeContext, old: unknown, value: unknown, place: Place, depth: number): Node {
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

function mergeMap(ctx: NodeContext, map: YAMLMap, record: PlainRecord, place: Place, depth: number): void {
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

function mergeSeq(ctx: NodeContext, seq: YAMLSeq, list: unknown[], place: Place, depth: number): void {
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

/**
 * A list item no old item stands for. The table tags it where it knows the place; otherwise a
 * mapping takes the shape of a tagged sibling with the same keys (a new animation frame is of its
 * siblings' class).
 */
function newListItem(ctx: NodeContext, oldItems: unknown[], value: unknown, place: Place, depth: number): Node {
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

function sameList(a: readonly unknown[], b: readonly unknown[]): boolean {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}
