// Finding the placed copies of a template across the project's maps, and unlinking them: deleted
// with their ghosts, or detached (kept as ordinary events).
import { isMap, isSeq } from "yaml";
import type { Document, YAMLMap } from "yaml";
import { errorText, readProjectFile, writeProjectFile } from "../../foundation/host";
import { mergeFields, mergeValue, parseYamlDocument, stringifyYamlMappingDocument } from "../../foundation/yaml";
import type { EngineType } from "../../foundation/model";
import { commentText } from "../mapEvents/commands";
import { EventsIndex, eventsNodeOf, ghostMasterOfNode } from "../mapEvents/eventDocument";
import { eventIdOfKey } from "../mapEvents/eventIds";
import { defaultEventName } from "../mapEvents/eventTypes";
import { mapIdOfFile } from "../tree/mapTree";
import { copiesAmong, copiesInMapText, type FoundCopy } from "./instanceScan";
import { isTemplateComment, templateRefOfName } from "./templateMarkers";
import { deleteTemplatesBySource } from "./templatesFile";

export interface TemplateInstance {
  mapFile: string;
  /** The digits of the file's name. */
  mapId: number;
  eventId: number;
  eventName: string;
}

export type UnlinkMode = "delete" | "detach";

function mapPath(file: string): string {
  return `YAML/${file}`;
}

/** A map open in the workspace: its events as they stand, saved or not, count in place of its file. */
export interface OpenMapEvents {
  file: string;
  events: Readonly<Record<string, unknown>>;
}

// Reads that run at once: the host answers one at a time, but the page's share of each (taking
// the answer in, finding the mentions) overlaps with the next reads.
const PARALLEL_READS = 6;

/**
 * Every event of the given map files whose template reference is (mapId, eventId), ghosts aside,
 * in the files' order. Each file is read, but only the entries that name the template are parsed.
 */
export async function findTemplateInstances(
  projectPath: string | null | undefined,
  mapFiles: readonly string[],
  mapId: number,
  eventId: number,
  open?: OpenMapEvents,
): Promise<TemplateInstance[]> {
  if (!projectPath) return [];
  const ref = { mapId, eventId };
  const found: FoundCopy[][] = new Array(mapFiles.length);
  const inspect = async (file: string): Promise<FoundCopy[]> => {
    if (open && file === open.file) return copiesAmong(open.events, ref);
    try {
      return copiesInMapText(await readProjectFile(projectPath, mapPath(file)), ref);
    } catch (error) {
      console.warn("Could not inspect map " + file + " for template instances:", error);
      return [];
    }
  };
  let next = 0;
  const reader = async () => {
    while (next < mapFiles.length) {
      const at = next++;
      found[at] = await inspect(mapFiles[at]);
    }
  };
  await Promise.all(Array.from({ length: Math.min(PARALLEL_READS, mapFiles.length) }, reader));
  return mapFiles.flatMap((file, at) =>
    found[at].map((copy) => ({ mapFile: file, mapId: mapIdOfFile(file), ...copy })),
  );
}

export interface UnlinkResult {
  /** The map files written. */
  affectedMapFiles: string[];
  /** What failed, one text per file (and for the templates file); empty when all went well. */
  errors: string[];
}

export interface UnlinkOptions {
  engine: EngineType;
  /** The name a detached "Ref…" instance gets (else EV and its id). */
  newName?: string;
}

/**
 * Deletes or detaches the instances, file by file, then removes the templates of that source. A
 * file that fails is left out and reported; the templates then stay, so that nothing is left
 * linked to a template that is gone.
 */
export async function unlinkTemplateInstances(
  projectPath: string | null | undefined,
  instances: readonly TemplateInstance[],
  mode: UnlinkMode,
  mapId: number,
  eventId: number,
  options: UnlinkOptions,
): Promise<UnlinkResult> {
  const result: UnlinkResult = { affectedMapFiles: [], errors: [] };
  if (!projectPath) return result;
  const byFile = new Map<string, number[]>();
  for (const instance of instances) {
    const ids = byFile.get(instance.mapFile) ?? [];
    ids.push(instance.eventId);
    byFile.set(instance.mapFile, ids);
  }
  for (const [file, ids] of byFile) {
    try {
      const { doc } = parseYamlDocument(await readProjectFile(projectPath, mapPath(file)));
      if (doc.errors.length > 0) throw new Error(doc.errors[0].message);
      const node = eventsNodeOf(doc);
      if (!node) continue;
      if (mode === "delete") deleteInstances(node, ids);
      else detachInstances(doc, node, ids, options);
      await writeProjectFile(projectPath, mapPath(file), stringifyYamlMappingDocument(doc));
      result.affectedMapFiles.push(file);
    } catch (error) {
      console.error("Failed to process linked instances in " + file + ":", error);
      result.errors.push(`${file}: ${errorText(error)}`);
    }
  }
  if (result.errors.length === 0) {
    try {
      await deleteTemplatesBySource(projectPath, mapId, eventId);
    } catch (error) {
      result.errors.push(errorText(error));
    }
  }
  return result;
}

/** The ids of the stored ghosts whose marker names one of these masters. */
function ghostsOf(node: YAMLMap, masters: ReadonlySet<number>): Map<number, number[]> {
  const ghosts = new Map<number, number[]>();
  for (const pair of node.items) {
    const master = ghostMasterOfNode(pair.value);
    if (master === undefined || !masters.has(master)) continue;
    const key = pair.key as { value?: unknown } | null;
    const id = eventIdOfKey(String(key && typeof key === "object" ? key.value : key));
    if (id !== undefined) ghosts.set(master, [...(ghosts.get(master) ?? []), id]);
  }
  return ghosts;
}

function deleteInstances(node: YAMLMap, ids: readonly number[]): void {
  const ghosts = ghostsOf(node, new Set(ids));
  const index = new EventsIndex(node);
  for (const id of ids) {
    index.delete(id);
    for (const ghost of ghosts.get(id) ?? []) index.delete(ghost);
  }
}

function detachInstances(doc: Document, node: YAMLMap, ids: readonly number[], options: UnlinkOptions): void {
  const ghosts = ghostsOf(node, new Set(ids));
  const index = new EventsIndex(node);
  for (const id of ids) {
    const event = index.find(id);
    if (!isMap(event)) continue;
    const name = event.get("name");
    if (templateRefOfName(name)) {
      mergeFields(
        doc,
        event,
        { name: options.newName ?? defaultEventName(id) },
        { engine: options.engine, kind: "event" },
      );
    }
    dropTemplateComments(doc, event, options.engine);
    for (const ghost of ghosts.get(id) ?? []) {
      const ghostNode = index.find(ghost);
      if (isMap(ghostNode)) dropTemplateComments(doc, ghostNode, options.engine);
    }
  }
}

/** Removes every comment naming a template from the first page's list, through the merge. */
function dropTemplateComments(doc: Document, event: YAMLMap, engine: EngineType): void {
  const pages = event.get("pages", true);
  const page = isSeq(pages) ? pages.items[0] : undefined;
  if (!isMap(page)) return;
  const list = page.get("list", true);
  if (!isSeq(list)) return;
  const plain = list.toJS(doc) as unknown[];
  const kept = plain.filter((command) => {
    const text = commentText(command, [108]);
    return text === undefined || !isTemplateComment(text);
  });
  if (kept.length === plain.length) return;
  page.set("list", mergeValue(doc, list, kept, { engine, kind: "command[]" }));
}
