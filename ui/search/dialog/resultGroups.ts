// The result list as the dialog shows it: map groups (by map id) and common-event groups (by id),
// each in the order of its first result, flattened into rows of one height for a windowed list.
import type { SearchResult } from "../results/searchResult";

export interface ResultGroup {
  key: string;
  kind: "map" | "commonEvent";
  /** Map id, or common-event id. */
  id: number;
  /** A map group's heading: its name without ".yaml", and the file when the two differ. */
  name: string;
  fileLabel?: string;
  results: SearchResult[];
}

export type ResultRow =
  | { kind: "section"; section: "maps" | "commonEvents"; count: number }
  | { kind: "group"; group: ResultGroup }
  | { kind: "result"; result: SearchResult; group: ResultGroup };

const YAML_EXTENSION = /\.ya?ml$/i;

function withoutYamlExtension(name: string): string {
  return name.replace(YAML_EXTENSION, "");
}

function mapGroupOf(result: SearchResult): ResultGroup {
  const id = result.mapId ?? 0;
  const name = withoutYamlExtension(result.mapName || `Map ${id}`);
  const file = result.mapFile ? withoutYamlExtension(result.mapFile) : undefined;
  return {
    key: `map_${id}`,
    kind: "map",
    id,
    name,
    fileLabel: file !== undefined && file !== name ? file : undefined,
    results: [],
  };
}

function commonEventGroupOf(result: SearchResult): ResultGroup {
  const id = result.commonEventId ?? 0;
  return { key: `ce_${id}`, kind: "commonEvent", id, name: result.commonEventName ?? "", results: [] };
}

export interface GroupedResults {
  maps: ResultGroup[];
  commonEvents: ResultGroup[];
}

export function groupResults(results: readonly SearchResult[]): GroupedResults {
  const maps = new Map<number, ResultGroup>();
  const commonEvents = new Map<number, ResultGroup>();
  for (const result of results) {
    const isMap = result.targetType === "map";
    const groups = isMap ? maps : commonEvents;
    const id = (isMap ? result.mapId : result.commonEventId) ?? 0;
    let group = groups.get(id);
    if (!group) {
      group = isMap ? mapGroupOf(result) : commonEventGroupOf(result);
      groups.set(id, group);
    }
    group.results.push(result);
  }
  return { maps: [...maps.values()], commonEvents: [...commonEvents.values()] };
}

function sectionRows(section: "maps" | "commonEvents", groups: readonly ResultGroup[]): ResultRow[] {
  if (groups.length === 0) return [];
  const rows: ResultRow[] = [
    { kind: "section", section, count: groups.reduce((sum, group) => sum + group.results.length, 0) },
  ];
  for (const group of groups) {
    rows.push({ kind: "group", group });
    for (const result of group.results) rows.push({ kind: "result", result, group });
  }
  return rows;
}

export function resultRows(grouped: GroupedResults): ResultRow[] {
  return [...sectionRows("maps", grouped.maps), ...sectionRows("commonEvents", grouped.commonEvents)];
}
