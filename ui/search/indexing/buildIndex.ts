// Turning the project's files, read as plain values, into the parts of a search index. Pure: the
// loader reads and parses, these functions only pick and check.
import { mapIdOfFileName } from "../../foundation/model/mapFiles";
import { mapFieldsOf, type MapFields } from "./mapFields";
import { codesOfList } from "./listCodes";
import { isRecord, isWholeNumber, listOf, numberOr, pagesOf } from "./plainValues";
import type { EventLinks, PlainRecord, SearchCommonEvent, SearchFileProblem, SearchMap } from "./searchIndex";

export interface MapFileEntry {
  fileName: string;
  mapId: number;
}

function canonicalMapFileName(mapId: number): string {
  return `Map${String(mapId).padStart(3, "0")}.yaml`;
}

/**
 * The map files to read, in list order. Names that are not a map file's (Map, digits, .yaml or
 * .yml) are left out (a "Map012 copy.yaml" would share map 12's result ids); of several files for
 * one id the one the engine loads (three digits at least) is kept, else the first listed.
 */
export function selectMapFiles(fileNames: readonly string[]): { files: MapFileEntry[]; problems: SearchFileProblem[] } {
  const problems: SearchFileProblem[] = [];
  const byId = new Map<number, MapFileEntry>();
  const listed: MapFileEntry[] = [];
  for (const fileName of fileNames) {
    const mapId = mapIdOfFileName(fileName);
    if (mapId === undefined) {
      problems.push({
        fileName,
        kind: "misnamed",
        error: "Not a map file name (Map, digits, .yaml or .yml); the file is not searched.",
      });
      continue;
    }
    const entry = { fileName, mapId };
    listed.push(entry);
    const held = byId.get(mapId);
    if (!held || (fileName === canonicalMapFileName(mapId) && held.fileName !== fileName)) byId.set(mapId, entry);
  }
  const files = listed.filter((entry) => byId.get(entry.mapId) === entry);
  for (const entry of listed) {
    const kept = byId.get(entry.mapId)!;
    if (kept !== entry) {
      problems.push({
        fileName: entry.fileName,
        kind: "duplicate",
        error: `Map ${entry.mapId} is searched in ${kept.fileName}; this file is not searched.`,
      });
    }
  }
  return { files, problems };
}

export interface SystemLists {
  switches: readonly unknown[];
  variables: readonly unknown[];
  problem?: string;
}

export function systemListsOf(plain: unknown): SystemLists {
  if (!isRecord(plain)) return { switches: [], variables: [], problem: "System.yaml holds no mapping." };
  const wrong = ["switches", "variables"].filter(
    (key) => key in plain && plain[key] !== null && !Array.isArray(plain[key]),
  );
  return {
    switches: Array.isArray(plain.switches) ? plain.switches : [],
    variables: Array.isArray(plain.variables) ? plain.variables : [],
    problem:
      wrong.length > 0
        ? `${wrong.join(" and ")} of System.yaml ${wrong.length > 1 ? "are" : "is"} not a list.`
        : undefined,
  };
}

function nameText(value: unknown): string {
  if (typeof value === "string") return value;
  if (typeof value === "number" || typeof value === "boolean") return String(value);
  return "";
}

export function commonEventsOf(items: readonly unknown[]): { commonEvents: SearchCommonEvent[]; leftOut: number } {
  const commonEvents: SearchCommonEvent[] = [];
  let leftOut = 0;
  for (const item of items) {
    if (!isRecord(item)) continue;
    if (!isWholeNumber(item.id)) {
      leftOut += 1;
      continue;
    }
    const list = Array.isArray(item.list) ? item.list : [];
    codesOfList(list);
    commonEvents.push({
      id: item.id,
      name: nameText(item.name),
      trigger: numberOr(item.trigger, 0),
      switch_id: numberOr(item.switch_id, 0),
      list,
    });
  }
  return { commonEvents, leftOut };
}

export function mapNameOf(fileName: string, mapId: number, mapInfos: Readonly<PlainRecord>): string {
  const info = Object.hasOwn(mapInfos, String(mapId)) ? mapInfos[String(mapId)] : undefined;
  const name = isRecord(info) ? info.name : undefined;
  if (typeof name === "string" && name !== "") return name;
  return fileName.replace(".yaml", "");
}

/**
 * A map's fields with the links of its events, as the page keeps them between loads; the codes of
 * its command lists are read now, for the finders.
 */
export type MapPart = MapFields & { links?: Map<PlainRecord, EventLinks> };

export function mapPartOf(fields: MapFields): MapPart {
  if (fields.unusable) return fields;
  const links = new Map<PlainRecord, EventLinks>();
  for (const [at, eventLinks] of fields.linked) links.set(fields.events[at], eventLinks);
  for (const event of fields.events) for (const page of pagesOf(event)) codesOfList(listOf(page));
  return { ...fields, links };
}

export interface MapRead {
  map?: SearchMap;
  problem?: SearchFileProblem;
}

/** A map file's part of the index, named from MapInfos. */
export function searchMapFrom(entry: MapFileEntry, part: MapPart, mapInfos: Readonly<PlainRecord>): MapRead {
  const { fileName, mapId } = entry;
  if (part.unusable) return { problem: { fileName, kind: "unusable", error: "The file holds no map." } };
  const issues: string[] = [];
  if (part.leftOut > 0)
    issues.push(`${part.leftOut} event${part.leftOut === 1 ? "" : "s"} without a whole-number id not searched.`);
  if (part.eventsNotMapping) issues.push("Its events are not a mapping and are not searched.");
  const map: SearchMap = {
    fileName,
    mapId,
    mapName: mapNameOf(fileName, mapId, mapInfos),
    events: part.events,
    links: part.links ?? new Map(),
    bgm: part.bgm,
    bgs: part.bgs,
    parallax_name: part.parallax_name,
  };
  return issues.length > 0 ? { map, problem: { fileName, kind: "incomplete", error: issues.join(" ") } } : { map };
}

/** A map file's part of the index from its plain values. */
export function searchMapOf(entry: MapFileEntry, plain: unknown, mapInfos: Readonly<PlainRecord>): MapRead {
  return searchMapFrom(entry, mapPartOf(mapFieldsOf(plain)), mapInfos);
}

/** Maps by id; maps of equal id keep their order (the sort is stable). */
export function sortMaps(maps: readonly SearchMap[]): SearchMap[] {
  return [...maps].sort((a, b) => a.mapId - b.mapId);
}
