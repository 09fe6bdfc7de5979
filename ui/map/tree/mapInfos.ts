// Edits of MapInfos entries in the document that is written back to MapInfos.yaml.
import { Document, isMap } from "yaml";
import { mergeFields, newNode } from "../../foundation/yaml";
import type { YAMLMap } from "yaml";
import { defaultMapName, mapInfoEntry, numberOr } from "./mapTree";
import type { MapInfosPlain } from "./mapTree";

/** An empty MapInfos document, for a project that has no MapInfos.yaml yet. */
export function newMapInfosDocument(): Document {
  return new Document({});
}

function rootOf(doc: Document): YAMLMap {
  if (doc.errors.length > 0) throw new Error(`MapInfos.yaml cannot be changed: ${doc.errors[0].message}`);
  if (!isMap(doc.contents)) throw new Error("MapInfos.yaml cannot be changed: it does not hold a mapping");
  return doc.contents as YAMLMap;
}

// The keys of a new entry, in the order the engine's own files have them.
function newEntry(mapInfos: MapInfosPlain, id: number): Record<string, unknown> {
  const plain = mapInfoEntry(mapInfos, id) ?? {};
  return {
    expanded: plain.expanded !== false,
    name: typeof plain.name === "string" ? plain.name : defaultMapName(id),
    order: numberOr(plain.order, id),
    parent_id: numberOr(plain.parent_id, 0),
    scroll_x: numberOr(plain.scroll_x, 0),
    scroll_y: numberOr(plain.scroll_y, 0),
  };
}

/**
 * Sets one key of a map's entry. An existing entry (under the integer id, else its text form)
 * changes in place; otherwise a tagged entry is made from the plain copy and set under the
 * integer id. Throws when the document cannot be written back.
 */
export function setMapInfoField(doc: Document, mapInfos: MapInfosPlain, id: number, key: string, value: unknown): void {
  const root = rootOf(doc);
  const existing = root.get(id, true) ?? root.get(String(id), true);
  if (isMap(existing)) {
    mergeFields(doc, existing, { [key]: value });
    return;
  }
  root.delete(id);
  root.delete(String(id));
  // A key of the default set keeps its place; any other goes last.
  const entry = newEntry(mapInfos, id);
  entry[key] = value;
  // A file that lists no maps says `{}`; the entries added go below it.
  if (root.flow && root.items.length === 0) root.flow = false;
  root.set(id, newNode(doc, entry, { kind: "mapInfo" }));
}
