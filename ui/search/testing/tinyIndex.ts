// Small search indexes for tests, built with the loader's own functions from plain values.
import type { EngineType } from "../../foundation/model";
import { commonEventsOf, searchMapOf, sortMaps } from "../indexing/buildIndex";
import type { PlainRecord, SearchIndex, SearchMap } from "../indexing/searchIndex";

export interface TinyMap {
  id: number;
  fileName?: string;
  events?: unknown;
  [key: string]: unknown;
}

export interface TinyProject {
  maps?: TinyMap[];
  commonEvents?: unknown[];
  switches?: unknown[];
  variables?: unknown[];
  mapInfos?: PlainRecord;
}

export function tinyIndex(engineType: EngineType, project: TinyProject = {}): SearchIndex {
  const mapInfos = project.mapInfos ?? {};
  const maps = (project.maps ?? []).map(({ id, fileName, ...plain }) => {
    const name = fileName ?? `Map${String(id).padStart(3, "0")}.yaml`;
    return searchMapOf({ fileName: name, mapId: id }, plain, mapInfos).map as SearchMap;
  });
  return {
    projectPath: "/project",
    engineType,
    switches: project.switches ?? [],
    variables: project.variables ?? [],
    commonEvents: commonEventsOf(project.commonEvents ?? []).commonEvents,
    mapInfos,
    maps: sortMaps(maps),
    problems: [],
  };
}

export const cmd = (c: unknown, p: unknown[] = [], i = 0) => ({ i, c, p });
export const end = () => cmd(0);

export function page(fields: PlainRecord = {}): PlainRecord {
  return { condition: {}, graphic: {}, list: [end()], ...fields };
}

export function event(id: number, pages: unknown[], fields: PlainRecord = {}): PlainRecord {
  return { id, name: `EV${String(id).padStart(3, "0")}`, x: id, y: id + 1, pages, ...fields };
}

/** Events keyed by their ids, as a map file holds them. */
export function events(...list: PlainRecord[]): PlainRecord {
  return Object.fromEntries(list.map((e) => [String(e.id), e]));
}

export const describeAsCode = (command: unknown) => `code ${(command as { c?: unknown }).c}`;

export const ids = (hits: readonly { id: string }[]) => hits.map((hit) => hit.id);
