// YAML/MapInfos.yaml read, changed and written back. A file that exists but cannot be read or
// parsed is never written over: every change is refused until it is read again. A file another
// program changed since it was read is written over only when the user says so (`KeptOnDisk`
// otherwise: the caller loads it again).
import { isMap } from "yaml";
import type { Document } from "yaml";
import {
  errorText,
  isKeptOnDisk,
  isMissingFileError,
  readWatchedFile,
  writeWatchedChange,
} from "../../foundation/host";
import { isRecord } from "../../foundation/model";
import { parseYamlDocument, stringifyYamlMappingDocument } from "../../foundation/yaml";
import { setMapInfoField, newMapInfosDocument } from "./mapInfos";
import { mapDescendants } from "./mapTree";
import type { MapInfosPlain } from "./mapTree";

export const MAP_INFOS_PATH = "YAML/MapInfos.yaml";

export type MapInfosSource =
  | { state: "loaded"; doc: Document; plain: MapInfosPlain }
  /** No MapInfos.yaml yet: the first change makes one. */
  | { state: "missing"; doc: null; plain: MapInfosPlain }
  /** The file exists but could not be read or parsed; `error` says why. */
  | { state: "unreadable"; doc: null; plain: MapInfosPlain; error: string };

export const MISSING_MAP_INFOS: MapInfosSource = { state: "missing", doc: null, plain: {} };

/** The source for a file's text: unreadable when it has errors or no mapping at the root. */
export function mapInfosFromText(text: string): MapInfosSource {
  const { doc, plain } = parseYamlDocument(text);
  if (doc.errors.length > 0) {
    return {
      state: "unreadable",
      doc: null,
      plain: {},
      error: `Failed to parse MapInfos.yaml: ${doc.errors[0].message}`,
    };
  }
  if (!isMap(doc.contents) || !isRecord(plain)) {
    return {
      state: "unreadable",
      doc: null,
      plain: {},
      error: "Failed to parse MapInfos.yaml: it is empty or does not hold a mapping of maps",
    };
  }
  return { state: "loaded", doc, plain };
}

export async function loadMapInfos(projectPath: string): Promise<MapInfosSource> {
  let text: string;
  try {
    text = await readWatchedFile(projectPath, MAP_INFOS_PATH);
  } catch (error) {
    const message = errorText(error);
    if (isMissingFileError(error)) return MISSING_MAP_INFOS;
    console.warn("Could not load MapInfos.yaml:", error);
    return { state: "unreadable", doc: null, plain: {}, error: message };
  }
  const source = mapInfosFromText(text);
  if (source.state === "unreadable") console.error(source.error);
  return source;
}

/** Fields to set on one map's entry. */
export interface MapInfoEdit {
  id: number;
  fields: Record<string, unknown>;
}

/**
 * Sets fields of map entries and writes the file at once; resolves with the source as written.
 * On any failure the given source is left as it was and the error text is thrown (`KeptOnDisk`
 * when the user kept another program's text).
 */
export async function writeMapInfoFields(
  projectPath: string,
  source: MapInfosSource,
  edits: readonly MapInfoEdit[],
): Promise<MapInfosSource> {
  if (source.state === "unreadable") throw `MapInfos.yaml was not changed: ${source.error}`;
  let text: string;
  try {
    // The change is made on a copy, so that a failed write leaves the shown tree as it was.
    const doc = source.doc ? source.doc.clone() : newMapInfosDocument();
    for (const { id, fields } of edits) {
      for (const [key, value] of Object.entries(fields)) setMapInfoField(doc, source.plain, id, key, value);
    }
    text = stringifyYamlMappingDocument(doc);
  } catch (error) {
    throw errorText(error);
  }
  await writeWatchedChange(projectPath, MAP_INFOS_PATH, text);
  return mapInfosFromText(text);
}

/** A failure as passed on: the error text, or the `KeptOnDisk` itself. */
function failure(message: string, error: unknown): unknown {
  if (isKeptOnDisk(error)) return error;
  console.error(message, error);
  return errorText(error);
}

/** Folds or unfolds a map: expanded when MapInfos says it is collapsed, else collapsed. */
export async function toggleMapFold(projectPath: string, source: MapInfosSource, id: number): Promise<MapInfosSource> {
  const entry = source.plain[String(id)];
  const collapsed = isRecord(entry) && entry.expanded === false;
  try {
    return await writeMapInfoFields(projectPath, source, [{ id, fields: { expanded: collapsed } }]);
  } catch (error) {
    throw failure("Failed to save MapInfos.yaml after fold change:", error);
  }
}

/** Whether a map may be given this parent: never itself or one of its own descendants. */
function canReparent(mapInfos: MapInfosPlain, id: number, parentId: number): boolean {
  return parentId === 0 || (parentId !== id && !mapDescendants(id, mapInfos).has(parentId));
}

/** Gives a map another parent (0: a root); a new parent above 0 is unfolded. `order` stays. */
export async function reparentMap(
  projectPath: string,
  source: MapInfosSource,
  id: number,
  parentId: number,
): Promise<MapInfosSource> {
  try {
    if (!canReparent(source.plain, id, parentId))
      throw `Map ${id} cannot be moved under map ${parentId}, which lies inside it`;
    const edits: MapInfoEdit[] = [{ id, fields: { parent_id: parentId } }];
    if (parentId > 0) edits.push({ id: parentId, fields: { expanded: true } });
    return await writeMapInfoFields(projectPath, source, edits);
  } catch (error) {
    throw failure("Failed to save MapInfos.yaml after reparenting:", error);
  }
}
