// The result list as the dialog shows it, laid out from a query's counts: map groups (by map id)
// and common-event groups (by id), each in the order of its first hit, flattened into rows of one
// height for a windowed list. A map's hits arrive by parts; a row whose hit has not arrived yet
// holds its place.
//
//   resultLayout(hits, maps)            the sections, groups and their counts
//   rowAt(layout, position, arrived)    the row at a position of the flattened list
//   missingParts(layout, start, end, arrived)  the parts of the maps' hits those rows need
import type { QueryHits, SearchMapEntry } from "../indexing/searchSource";
import type { SearchResult } from "../results/searchResult";
import type { ArrivedHits, MapPart } from "./arrivedHits";

export interface ResultGroup {
  key: string;
  kind: "map" | "commonEvent";
  /** Map id, or common-event id. */
  id: number;
  /** A map group's heading: its name without ".yaml", and the file when the two differ. */
  name: string;
  fileLabel?: string;
  /** The map file whose hits the group lists. */
  fileName?: string;
  count: number;
  /** A common-event group's hits, which come with the query. */
  results: readonly SearchResult[];
}

export type ResultRow =
  | { kind: "section"; section: "maps" | "commonEvents"; count: number }
  | { kind: "group"; group: ResultGroup }
  /** The `at`-th hit of its group; undefined while it has not arrived. */
  | { kind: "result"; result: SearchResult | undefined; group: ResultGroup; at: number };

type Block =
  | { start: number; kind: "section"; section: "maps" | "commonEvents"; count: number }
  | { start: number; kind: "group"; group: ResultGroup };

export interface ResultLayout {
  count: number;
  mapGroups: number;
  commonEventGroups: number;
  rowCount: number;
  /** Each section row, and each group's heading followed by its hits' rows, by first row. */
  blocks: readonly Block[];
}

const YAML_EXTENSION = /\.ya?ml$/i;

function withoutYamlExtension(name: string): string {
  return name.replace(YAML_EXTENSION, "");
}

function mapGroupOf(entry: SearchMapEntry, count: number): ResultGroup {
  const id = entry.mapId;
  const name = withoutYamlExtension(entry.mapName || `Map ${id}`);
  const file = withoutYamlExtension(entry.fileName);
  return {
    key: `map_${id}`,
    kind: "map",
    id,
    name,
    fileLabel: file !== name ? file : undefined,
    fileName: entry.fileName,
    count,
    results: [],
  };
}

/** The map a count names, from the list, else from its first hit. */
function entryOf(
  fileName: string,
  maps: ReadonlyMap<string, SearchMapEntry>,
  first: SearchResult | undefined,
): SearchMapEntry {
  return maps.get(fileName) ?? { fileName, mapId: first?.mapId ?? 0, mapName: first?.mapName ?? "" };
}

function commonEventGroups(hits: readonly SearchResult[]): ResultGroup[] {
  const groups = new Map<number, ResultGroup & { results: SearchResult[] }>();
  for (const hit of hits) {
    const id = hit.commonEventId ?? 0;
    let group = groups.get(id);
    if (!group) {
      group = { key: `ce_${id}`, kind: "commonEvent", id, name: hit.commonEventName ?? "", count: 0, results: [] };
      groups.set(id, group);
    }
    group.results.push(hit);
    group.count++;
  }
  return [...groups.values()];
}

export function resultLayout(hits: QueryHits, maps: readonly SearchMapEntry[]): ResultLayout {
  const byFile = new Map(maps.map((map) => [map.fileName, map]));
  const firstOf = new Map<string, SearchResult>();
  for (const hit of hits.firstMapHits) if (hit.mapFile && !firstOf.has(hit.mapFile)) firstOf.set(hit.mapFile, hit);
  const mapGroups = hits.mapCounts
    .filter(([, count]) => count > 0)
    .map(([fileName, count]) => mapGroupOf(entryOf(fileName, byFile, firstOf.get(fileName)), count));
  const ceGroups = commonEventGroups(hits.commonEventHits);

  const blocks: Block[] = [];
  let rows = 0;
  const section = (name: "maps" | "commonEvents", groups: readonly ResultGroup[]) => {
    if (groups.length === 0) return;
    const count = groups.reduce((sum, group) => sum + group.count, 0);
    blocks.push({ start: rows++, kind: "section", section: name, count });
    for (const group of groups) {
      blocks.push({ start: rows, kind: "group", group });
      rows += 1 + group.count;
    }
  };
  section("maps", mapGroups);
  section("commonEvents", ceGroups);
  return {
    count: hits.count,
    mapGroups: mapGroups.length,
    commonEventGroups: ceGroups.length,
    rowCount: rows,
    blocks,
  };
}

function blockAt(layout: ResultLayout, position: number): Block {
  const { blocks } = layout;
  let low = 0;
  let high = blocks.length - 1;
  while (low < high) {
    const middle = (low + high + 1) >> 1;
    if (blocks[middle].start <= position) low = middle;
    else high = middle - 1;
  }
  return blocks[low];
}

export function rowAt(layout: ResultLayout, position: number, arrived: ArrivedHits): ResultRow {
  const block = blockAt(layout, position);
  if (block.kind === "section") return block;
  const { group } = block;
  const at = position - block.start - 1;
  if (at < 0) return { kind: "group", group };
  const result = group.fileName === undefined ? group.results[at] : arrived.hit(group.fileName, at);
  return { kind: "result", result, group, at };
}

/** The parts of the maps' hits that rows `start` to `end` show and that have not arrived. */
export function missingParts(layout: ResultLayout, start: number, end: number, arrived: ArrivedHits): MapPart[] {
  const parts: MapPart[] = [];
  for (let position = start; position < end; position++) {
    const row = rowAt(layout, position, arrived);
    if (row.kind !== "result" || row.result !== undefined || row.group.fileName === undefined) continue;
    const last = parts.at(-1);
    if (last && last.fileName === row.group.fileName && last.to === row.at) last.to++;
    else parts.push({ fileName: row.group.fileName, from: row.at, to: row.at + 1 });
  }
  return parts;
}
