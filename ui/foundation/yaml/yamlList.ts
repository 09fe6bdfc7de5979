// List files (database files, CommonEvents.yaml) edited as YAML documents, so that comments, key
// order, scalar styles and the engine's class tags of everything the page does not change survive.
//
//   parseYamlList(text)                               → { doc, items }
//   setYamlListItemFields(doc, id, fields, options)   writes fields of the item with that id
//   stringifyYamlDocument(doc, lineWidth = 80)        → text, changed items folded at the width
//                                                       (0: no folding)
//   removeYamlListItemKeys(doc, id, keys)             takes keys away from that item
//   binaryFieldsOfItems(doc)                          → item id → keys stored `!binary`
//
//   setYamlListItemFields(doc, 3, { members }, { engine, kind: "troop" });
import { isMap, isScalar, isSeq } from "yaml";
import type { Document, YAMLMap } from "yaml";
import { BINARY_TAG } from "../model/engineTags";
import { readYamlText, writeDocument } from "./yamlDocument";
import { keyText, mergeFields, type MergeOptions } from "./yamlMerge";

export type YamlPlain = null | boolean | number | string | YamlPlain[] | { [key: string]: YamlPlain };
export type YamlRecord = Record<string, unknown>;

export interface YamlList<T = YamlRecord> {
  doc: Document;
  items: T[];
}

/** Parses a list file; `items` are the records and lists of the root sequence, in file order. */
export function parseYamlList<T = YamlRecord>(text: string): YamlList<T> {
  const { doc, plain } = readYamlText(text);
  const items = Array.isArray(plain) ? (plain.filter((item) => item !== null && typeof item === "object") as T[]) : [];
  return { doc, items };
}

const LIST_LINE_WIDTH = 80;

/**
 * Writes the document back in the library's layout, changed items only, folded at `lineWidth`
 * columns (0: long texts stay on one line). Throws a clear error when the text it was read from
 * had errors.
 */
export function stringifyYamlDocument(doc: Document, lineWidth: number = LIST_LINE_WIDTH): string {
  return writeDocument(doc, lineWidth);
}

/**
 * Sets fields on the first mapping of the root sequence whose `id` equals `id` (same type and
 * value). The `id` field itself is never changed. A missing item changes nothing. `options.kind`
 * names the items' kind ("troop", "commonEvent", ...), so that new objects get their classes.
 */
export function setYamlListItemFields(doc: Document, id: unknown, fields: YamlRecord, options?: MergeOptions): void {
  const item = findListItem(doc, id);
  if (!item) return;
  const { id: _id, ...rest } = fields;
  void _id;
  mergeFields(doc, item, rest, options);
}

/** Removes keys (never `id`) from the first item of the root sequence whose `id` equals `id`. */
export function removeYamlListItemKeys(doc: Document, id: unknown, keys: readonly string[]): void {
  const item = keys.length > 0 ? findListItem(doc, id) : undefined;
  for (const key of keys) if (key !== "id") item?.delete(key);
}

/** The first mapping of the root sequence whose `id` equals `id`. */
export function findListItem(doc: Document, id: unknown): YAMLMap | undefined {
  const root = doc.contents;
  if (!isSeq(root)) return undefined;
  for (const node of root.items) {
    if (!isMap(node)) continue;
    const idNode = node.get("id", true);
    if (isScalar(idNode) && idNode.value === id) return node;
  }
  return undefined;
}

/** The keys of a mapping whose values are `!binary` scalars (bytes that are not UTF-8 text). */
export function binaryFields(map: unknown): Set<string> {
  const keys = new Set<string>();
  if (!isMap(map)) return keys;
  for (const pair of map.items) {
    const key = keyText(pair);
    if (key !== undefined && isScalar(pair.value) && pair.value.tag === BINARY_TAG) keys.add(key);
  }
  return keys;
}

/** For each item of the root sequence that has any, its id and the keys stored `!binary`. */
export function binaryFieldsOfItems(doc: Document): Map<unknown, Set<string>> {
  const out = new Map<unknown, Set<string>>();
  const root = doc.contents;
  if (!isSeq(root)) return out;
  for (const node of root.items) {
    if (!isMap(node)) continue;
    const keys = binaryFields(node);
    const id = node.get("id");
    if (keys.size > 0 && !out.has(id)) out.set(id, keys);
  }
  return out;
}
