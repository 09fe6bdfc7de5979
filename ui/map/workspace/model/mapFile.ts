// A map file as the workspace holds it: the document written back, the plain copy with ghosts
// folded, the decoded layers and the ghost map. A file that cannot be read, does not parse, is
// empty or holds no mapping opens nothing, so no other map's data can be written under its name.
import { isMap } from "yaml";
import type { Document } from "yaml";
import { isRecord, runSteps, type Steps } from "../../../foundation/model";
import { readYamlSteps } from "../../../foundation/yaml";
import { readMapEventsSteps } from "../../mapEvents/mapEvents";
import type { GhostMap, MapEvents } from "../../mapEvents/eventTypes";
import { decodeTable, type MapTableData } from "../../model/table";
import { mapIdOfFile, padMapId } from "../../tree/mapTree";

export type PlainMap = Record<string, unknown> & { events: MapEvents };

export interface MapCacheEntry {
  doc: Document;
  /** The plain map: ghosts folded, every event with `width` and `height`. */
  parsed: PlainMap;
  /** Null when the map has no `data` or its Table could not be read (see `tableError`). */
  tableData: MapTableData | null;
  tableError?: string;
  ghostMap: GhostMap;
}

export type MapFileRead = { ok: true; entry: MapCacheEntry } | { ok: false; error: string };

export function mapFilePath(file: string): string {
  return `YAML/${file}`;
}

/** The file of a map id: Map and the id padded to three digits. */
export function mapFileOf(mapId: number): string {
  return `Map${padMapId(mapId)}.yaml`;
}

/**
 * The id under which a map file may write MapInfos and templates: the digits of its name, unless
 * another listed file has the same digits and this one is not named after its id (a copy such as
 * "Map012 copy.yaml" beside Map012.yaml). Null without an id of its own.
 */
export function ownMapId(file: string, mapFiles: readonly string[]): number | null {
  const id = mapIdOfFile(file);
  if (id <= 0) return null;
  const shared = mapFiles.some((other) => other !== file && mapIdOfFile(other) === id);
  if (!shared) return id;
  return file === mapFileOf(id) ? id : null;
}

/** Builds the cache entry of a map from its document. */
function* entrySteps(doc: Document, plainValue: unknown): Steps<MapCacheEntry> {
  const plain = (isRecord(plainValue) ? plainValue : {}) as Record<string, unknown>;
  const { events, ghostMap } = yield* readMapEventsSteps(plain);
  // The Table's rows live on as layers; the plain copy does not keep a second copy of them.
  const { data, ...rest } = plain;
  const parsed: PlainMap = { ...rest, events };
  if (data === null || data === undefined) return { doc, parsed, tableData: null, ghostMap };
  yield;
  const table = decodeTable(data);
  if (table.error !== undefined) return { doc, parsed, tableData: null, tableError: table.error, ghostMap };
  return { doc, parsed, tableData: table, ghostMap };
}

/** Reads a map file's text; never throws. */
export function readMapText(text: string): MapFileRead {
  return runSteps(readMapSteps(text));
}

/** `readMapText` as a pass in steps, for a large map read between frames. */
export function* readMapSteps(text: string): Steps<MapFileRead> {
  const { doc, plain } = yield* readYamlSteps(text);
  if (doc.errors.length > 0) return { ok: false, error: doc.errors[0].message.split("\n")[0] };
  if (!isMap(doc.contents) || !isRecord(plain))
    return { ok: false, error: "The file is empty or does not hold a map." };
  return { ok: true, entry: yield* entrySteps(doc, plain) };
}
