// Finding the placed copies of a template across the project's maps, and unlinking them: deleted
// with their ghosts, or detached (kept as ordinary events).
import { isMap, isSeq } from "yaml";
import type { Document, YAMLMap } from "yaml";
import { contentOfAnswer, errorText, readProjectFile, valueDigestsEach, writeProjectFile } from "../../foundation/host";
import { mergeFields, mergeValue, parseYamlDocument, stringifyYamlMappingDocument } from "../../foundation/yaml";
import type { EngineType } from "../../foundation/model";
import type { ValueAnswer } from "../../foundation/host";
import { commentText } from "../mapEvents/commands";
import { EventsIndex, eventsNodeOf, ghostMasterOfNode } from "../mapEvents/eventDocument";
import { eventIdOfKey } from "../mapEvents/eventIds";
import { defaultEventName } from "../mapEvents/eventTypes";
import { mapIdOfFile } from "../tree/mapTree";
import { copiesAmong, copiesInMapText, TEMPLATE_COPIES_DIGEST, type FoundCopy } from "./instanceScan";
import { isTemplateComment, templateRefOfName, type TemplateRef } from "./templateMarkers";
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

// A map's tiles are never looked at.
const MAP_LEFT_OUT = ["data"];

/** The copies in a file as its text reads: for a file the host did not read as the page would. */
async function copiesOfText(projectPath: string, file: string, ref: TemplateRef): Promise<FoundCopy[]> {
  try {
    return copiesInMapText(await readProjectFile(projectPath, mapPath(file)), ref);
  } catch (error) {
    warnUninspected(file, error);
    return [];
  }
}

function warnUninspected(file: string, error: unknown): void {
  console.warn("Could not inspect map " + file + " for template instances:", error);
}

async function copiesOfAnswer(projectPath: string, file: string, answer: ValueAnswer, ref: TemplateRef) {
  if ("unreadable" in answer) {
    warnUninspected(file, answer.unreadable);
    return [];
  }
  if ("asText" in answer) return copiesOfText(projectPath, file, ref);
  return (contentOfAnswer(answer) as FoundCopy[] | undefined) ?? [];
}

/**
 * Every event of the given map files whose template reference is (mapId, eventId), ghosts aside,
 * in the files' order. The host reads the files' values; the reading workers find the copies.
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
  const asked = mapFiles.filter((file) => file !== open?.file);
  const answers = valueDigestsEach(projectPath, asked.map(mapPath), TEMPLATE_COPIES_DIGEST, ref, {
    leaveOut: MAP_LEFT_OUT,
  });
  const answerOf = new Map(asked.map((file, i) => [file, answers[i]]));
  const found = await Promise.all(
    mapFiles.map(async (file) =>
      open && file === open.file
        ? copiesAmong(open.events, ref)
        : copiesOfAnswer(projectPath, file, await answerOf.get(file)!, ref),
    ),
  );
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
