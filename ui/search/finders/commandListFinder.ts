// Pages and common events whose command list has the shape of a given one, and the Events tab's
// one entry point.
//
//   trimTrailingEnds(list)                                    → the list without its trailing ends
//   commandListsMatch(a, b, exact = false)                    → boolean
//   findMatchingCommandLists(index, list, { exactMatch, excludeSource }) → SearchResult[]
//   findEvents(index, query)                                  → SearchResult[]
//
// Shape: the same codes and indents position by position; exact: the parameter lists also give
// the same JSON text. Values that JSON cannot write (cycles from YAML aliases) never match.
import type { CommandListSource } from "../../foundation/model";
import { codeOf, indentOf, isRecord, listOf, pagesOf, parametersOf } from "../indexing/plainValues";
import { linksOf, type PlainRecord, type SearchIndex, type SearchMap } from "../indexing/searchIndex";
import { commonEventFields, eventFields, pageId, pagesOfIndex, type PagePlace } from "../results/resultFields";
import type { SearchResult } from "../results/searchResult";
import {
  findEventsByGraphic,
  findEventsByName,
  isGraphicFilterActive,
  matchesGraphicFilter,
  nameMatches,
  type GraphicFilter,
} from "./eventFinders";

export interface CommandListOptions {
  exactMatch?: boolean;
  excludeSource?: CommandListSource | null;
}

export interface EventQuery {
  nameQuery?: string;
  graphicQuery?: string;
  graphicDirection?: number;
  graphicPattern?: number;
  graphicCharIndex?: number;
  commandList?: readonly unknown[] | null;
  exactMatch?: boolean;
  excludeSource?: CommandListSource | null;
}

function isEnd(command: unknown): boolean {
  const code = codeOf(command);
  return code === 0 || code === undefined || code === null;
}

function trimmedLength(list: readonly unknown[]): number {
  let length = list.length;
  while (length > 0 && isEnd(list[length - 1])) length -= 1;
  return length;
}

export function trimTrailingEnds(list: unknown): unknown[] {
  if (!Array.isArray(list)) return [];
  return list.slice(0, trimmedLength(list));
}

function jsonText(value: unknown): string | undefined {
  try {
    return JSON.stringify(value);
  } catch {
    // A cycle, or nesting deeper than the stack.
    return undefined;
  }
}

interface ListShape {
  length: number;
  codes: unknown[];
  indents: unknown[];
  /** Parameter texts, only for exact matching. */
  parameters?: (string | undefined)[];
}

function shapeOf(list: readonly unknown[], exact: boolean): ListShape {
  const length = trimmedLength(list);
  const commands = list.slice(0, length);
  return {
    length,
    codes: commands.map(codeOf),
    indents: commands.map(indentOf),
    parameters: exact ? commands.map((command) => jsonText(parametersOf(command))) : undefined,
  };
}

function matchesShape(shape: ListShape, list: readonly unknown[]): boolean {
  if (shape.length === 0 || trimmedLength(list) !== shape.length) return false;
  for (let i = 0; i < shape.length; i++) {
    const command = list[i];
    if (codeOf(command) !== shape.codes[i] || indentOf(command) !== shape.indents[i]) return false;
  }
  if (!shape.parameters) return true;
  for (let i = 0; i < shape.length; i++) {
    const text = shape.parameters[i];
    if (text === undefined || jsonText(parametersOf(list[i])) !== text) return false;
  }
  return true;
}

export function commandListsMatch(a: unknown, b: unknown, exact = false): boolean {
  if (!Array.isArray(a) || !Array.isArray(b)) return false;
  return matchesShape(shapeOf(a, exact), b);
}

function isExcluded(place: PagePlace, source: CommandListSource | null | undefined): boolean {
  if (!source || source.mapId !== place.map.mapId || source.pageIndex !== place.pageIndex) return false;
  // A ghost's pages are copies of its master's.
  return source.eventId === place.eventId || source.eventId === linksOf(place.map, place.event).ghost?.masterId;
}

export function findMatchingCommandLists(
  index: SearchIndex,
  list: readonly unknown[],
  options: CommandListOptions = {},
): SearchResult[] {
  const exact = options.exactMatch === true;
  const shape = shapeOf(Array.isArray(list) ? list : [], exact);
  if (shape.length === 0) return [];
  const kind = exact ? "Exact Match" : "Structure Match";
  const count = `${kind}: ${shape.length} commands`;
  const hits: SearchResult[] = [];
  for (const place of pagesOfIndex(index)) {
    if (isExcluded(place, options.excludeSource) || !matchesShape(shape, listOf(place.page))) continue;
    hits.push({
      ...eventFields(place.map, place.event),
      pageIndex: place.pageIndex,
      id: `${pageId(place)}_cmdlist`,
      matchType: "command_list",
      description: `Page ${place.pageIndex + 1} (${count})`,
    });
  }
  for (const commonEvent of index.commonEvents) {
    if (commonEvent.id === options.excludeSource?.commonEventId || !matchesShape(shape, commonEvent.list)) continue;
    hits.push({
      ...commonEventFields(commonEvent),
      id: `ce_${commonEvent.id}_cmdlist`,
      matchType: "command_list",
      description: `Common Event #${commonEvent.id} (${count})`,
    });
  }
  return hits;
}

/** The page a hit names (a ghost's hit names its master), when it exists. */
function pageOfHit(index: SearchIndex, hit: SearchResult): unknown {
  const map: SearchMap | undefined = index.maps.find((m) => m.mapId === hit.mapId);
  const event: PlainRecord | undefined = map?.events.find((e) => e.id === hit.eventId);
  return event ? pagesOf(event)[hit.pageIndex ?? 0] : undefined;
}

export function findEvents(index: SearchIndex, query: EventQuery): SearchResult[] {
  const name = (query.nameQuery ?? "").trim().toLowerCase();
  const graphic: GraphicFilter = {
    graphicQuery: query.graphicQuery ?? "",
    direction: query.graphicDirection,
    pattern: query.graphicPattern,
    charIndex: query.graphicCharIndex,
  };
  const nameGiven = name !== "";
  const graphicGiven = isGraphicFilterActive(graphic);
  const list = Array.isArray(query.commandList) ? query.commandList : [];
  const listGiven = trimmedLength(list) > 0;
  const named = (hit: SearchResult) => nameMatches(hit.eventName, hit.eventId, name);

  if (listGiven) {
    return findMatchingCommandLists(index, list, {
      exactMatch: query.exactMatch,
      excludeSource: query.excludeSource,
    }).filter((hit) => {
      if (nameGiven && !named(hit)) return false;
      if (graphicGiven && hit.targetType === "map" && hit.mapId && hit.eventId) {
        const page = pageOfHit(index, hit);
        return isRecord(page) && matchesGraphicFilter(page, graphic);
      }
      return true;
    });
  }
  if (nameGiven && graphicGiven) return findEventsByGraphic(index, graphic).filter(named);
  if (nameGiven) return findEventsByName(index, query.nameQuery ?? "");
  if (graphicGiven) return findEventsByGraphic(index, graphic);
  return [];
}
