// List files (database files, CommonEvents.yaml) edited as YAML documents, so that comments, key
// order, scalar styles and the engine's class tags of everything the page does not change survive.

import { Document, Scalar, Schema, isAlias, isCollection, isMap, isPair, isScalar, isSeq, parseDocument, visit } from "yaml";
import type { CollectionTag, Node, Pair, YAMLMap, YAMLSeq } from "yaml";
import { readConvertedYaml } from "./yamlListReader";
import { rememberListSource, writeListDocument } from "./yamlListWriter";

export type YamlPlain = null | boolean | number | string | YamlPlain[] | { [key: string]: YamlPlain };
export type YamlRecord = Record<string, unknown>;

export interface YamlList<T = YamlRecord> {
  doc: Document;
  items: T[];
}

/** Parses a list file; `items` are the records and lists of the root sequence, in file order. */
export function parseYamlList<T = YamlRecord>(text: string): YamlList<T> {
  const customTags = classTagsOf(text);
  const fast = readConvertedYaml(text, customTags);
  const doc = fast?.doc ?? parseDocument(text, { customTags });
  rememberListSource(doc, text);
  let plain: unknown = fast?.plain ?? null;
  if (!fast) {
    try {
      plain = doc.toJS();
    } catch {
      // A broken alias and the like: the document keeps its errors, the items stay empty.
    }
  }
  const items = Array.isArray(plain)
    ? (plain.filter((item) => item !== null && typeof item === "object") as T[])
    : [];
  return { doc, items };
}

// The engine's class tags are made known to the library as plain mappings: an unknown tag costs a
// warning object per node, which makes large files markedly slower to read.
function classTagsOf(text: string): CollectionTag[] {
  const names = new Set(text.match(/!ruby\/object:[^\s,\]}]+/g));
  return [...names].map((tag) => ({ tag, collection: "map", resolve: (map) => map }));
}

/** Writes the document back with the library's default layout (80-column width). */
export function stringifyYamlDocument(doc: Document): string {
  return writeListDocument(doc);
}

/**
 * Sets fields on the first mapping of the root sequence whose `id` equals `id` (same type and
 * value). The `id` field itself is never changed. A missing item changes nothing.
 */
export function setYamlListItemFields(doc: Document, id: unknown, fields: YamlRecord): void {
  const item = findItem(doc, id);
  if (!item) return;
  for (const [key, value] of Object.entries(fields)) {
    if (key === "id" || value === undefined) continue;
    setMapField(doc, item, key, value);
  }
}

function findItem(doc: Document, id: unknown): YAMLMap | undefined {
  const root = doc.contents;
  if (!isSeq(root)) return undefined;
  for (const node of root.items) {
    if (!isMap(node)) continue;
    const idNode = node.get("id", true);
    if (isScalar(idNode) && idNode.value === id) return node;
  }
  return undefined;
}

// ---------------------------------------------------------------- merging values into nodes

type PlainScalar = null | boolean | number | string;

function isPlainScalar(value: unknown): value is PlainScalar {
  return value === null || ["boolean", "number", "string", "bigint"].includes(typeof value);
}

function isRecord(value: unknown): value is YamlRecord {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function keyText(pair: Pair): string | undefined {
  const key = pair.key;
  if (isScalar(key)) return String(key.value);
  if (key === null || ["string", "number", "boolean"].includes(typeof key)) return String(key);
  return undefined;
}

function findPair(map: YAMLMap, key: string): Pair | undefined {
  for (const pair of map.items) {
    if (keyText(pair) === key) return pair;
  }
  return undefined;
}

function setMapField(doc: Document, map: YAMLMap, key: string, value: unknown): void {
  const pair = findPair(map, key);
  if (pair) {
    pair.value = mergeValue(doc, pair.value, value);
  } else {
    map.items.push(doc.createPair(key, null) as Pair);
    map.items[map.items.length - 1].value = newNode(doc, value);
  }
}

/**
 * Puts a plain value where a node stood. Scalars keep their style and comments; mappings and
 * lists are merged into the existing nodes, so the class tags inside them stay where the shape
 * still matches.
 */
function mergeValue(doc: Document, old: unknown, value: unknown): Node {
  if (isPlainScalar(value)) {
    if (isScalar(old)) {
      setScalarValue(old, value);
      return old;
    }
    return newNode(doc, value);
  }
  if (Array.isArray(value) && isSeq(old)) {
    mergeSeq(doc, old, value);
    return old;
  }
  if (isRecord(value) && isMap(old)) {
    mergeMap(doc, old, value);
    return old;
  }
  return newNode(doc, value);
}

const COMMAND_CODE_KEYS = ["c", "code"];
const COMMAND_PARAMETER_KEYS = ["p", "parameters"];

function commandCode(map: YAMLMap): unknown {
  for (const key of COMMAND_CODE_KEYS) {
    const pair = findPair(map, key);
    if (pair) return isScalar(pair.value) ? pair.value.value : pair.value;
  }
  return undefined;
}

function recordCode(record: YamlRecord): unknown {
  for (const key of COMMAND_CODE_KEYS) {
    if (key in record) return record[key];
  }
  return undefined;
}

function mergeMap(doc: Document, map: YAMLMap, record: YamlRecord): void {
  // A command whose code changed takes other parameter objects: the old ones' classes would be
  // wrong for them, so its parameters are built afresh.
  const oldCode = commandCode(map);
  const codeChanged = oldCode !== undefined && oldCode !== recordCode(record);
  const keys = new Set<string>();
  for (const [key, value] of Object.entries(record)) {
    if (value === undefined) continue;
    keys.add(key);
    const pair = findPair(map, key);
    if (pair && codeChanged && COMMAND_PARAMETER_KEYS.includes(key)) {
      pair.value = newNode(doc, value);
    } else if (pair) {
      pair.value = mergeValue(doc, pair.value, value);
    } else {
      const added = doc.createPair(key, null) as Pair;
      added.value = newNode(doc, value);
      map.items.push(added);
    }
  }
  // Keys the new value no longer has go, as they would with a replacement.
  map.items = map.items.filter((pair) => {
    const key = keyText(pair);
    return key === undefined || keys.has(key);
  });
}

function mergeSeq(doc: Document, seq: YAMLSeq, list: unknown[]): void {
  const oldItems = seq.items.slice();
  const shared = Math.min(oldItems.length, list.length);
  const items: unknown[] = [];
  for (let i = 0; i < shared; i++) items.push(mergeValue(doc, oldItems[i], list[i]));
  for (let i = shared; i < list.length; i++) items.push(newListItem(doc, oldItems, list[i]));
  seq.items = items;
}

/**
 * A mapping added beyond the old length of a list takes the shape of a tagged sibling with the
 * same keys (a new troop member, command or animation frame is of its siblings' class).
 */
function newListItem(doc: Document, oldItems: unknown[], value: unknown): Node {
  if (!isRecord(value)) return newNode(doc, value);
  const keys = Object.keys(value).filter((key) => value[key] !== undefined);
  for (let i = oldItems.length - 1; i >= 0; i--) {
    const sibling = oldItems[i];
    if (isMap(sibling) && sibling.tag && sameKeys(sibling, keys)) {
      const copy = sibling.clone() as YAMLMap;
      stripCopiedExtras(copy);
      mergeMap(doc, copy, value);
      return copy;
    }
  }
  return newNode(doc, value);
}

function sameKeys(map: YAMLMap, keys: string[]): boolean {
  if (map.items.length !== keys.length) return false;
  const wanted = new Set(keys);
  return map.items.every((pair) => {
    const key = keyText(pair);
    return key !== undefined && wanted.has(key);
  });
}

// A copied sibling must not repeat its comments or anchors.
function stripCopiedExtras(node: Node): void {
  const strip = (n: Node) => {
    n.comment = undefined;
    n.commentBefore = undefined;
    n.spaceBefore = false;
    if (!isAlias(n)) n.anchor = undefined;
  };
  strip(node);
  visit(node, (_key, n) => {
    if (isPair(n)) return;
    if (isScalar(n) || isCollection(n) || isAlias(n)) strip(n);
  });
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

function setScalarValue(scalar: Scalar, value: PlainScalar): void {
  const typeChanged = typeof scalar.value !== typeof value;
  scalar.value = value;
  if (typeChanged) scalar.format = undefined;
  if (typeof value === "string") {
    if (stringNeedsQuotes(value) && (scalar.type === undefined || scalar.type === Scalar.PLAIN)) {
      scalar.type = Scalar.QUOTE_DOUBLE;
    }
  } else if (scalar.type !== undefined && scalar.type !== Scalar.PLAIN) {
    // A number or boolean written in quotes would read back as text.
    scalar.type = Scalar.PLAIN;
  }
}

function newNode(doc: Document, value: unknown): Node {
  const node = doc.createNode(value) as Node;
  quoteTypedStrings(node);
  return node;
}

function quoteTypedStrings(node: Node): void {
  const mark = (n: unknown) => {
    if (isScalar(n) && typeof n.value === "string" && stringNeedsQuotes(n.value)) n.type = Scalar.QUOTE_DOUBLE;
  };
  mark(node);
  visit(node, {
    Scalar(key, n) {
      if (key !== "key") mark(n);
    },
  });
}
