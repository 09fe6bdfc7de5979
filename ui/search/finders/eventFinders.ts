// Map events by name and pages by their character graphic.
//
//   findEventsByName(index, query)                            → SearchResult[]
//   matchesGraphicFilter(page, filter)                        → boolean
//   findEventsByGraphic(index, filter or query text, extra?)  → SearchResult[]
//   listCharacterGraphics(index)                              → sorted names
//   characterGraphicNames(index), sortedGraphicNames(names)   the same in two steps, for an index
//                                                             held in parts
import { isRecord, isWholeNumber, numberOr, textOr } from "../indexing/plainValues";
import type { SearchIndex } from "../indexing/searchIndex";
import { eventFields, isFoldedGhost, pageId, pagesOfIndex } from "../results/resultFields";
import type { SearchResult } from "../results/searchResult";

export interface GraphicFilter {
  graphicQuery: string;
  direction?: number;
  pattern?: number;
  charIndex?: number;
}

export interface PageGraphic {
  name: string;
  tile: number;
  direction: number;
  pattern: number;
  index: number;
}

function pageGraphicOf(page: unknown): PageGraphic {
  const graphic = isRecord(page) && isRecord(page.graphic) ? page.graphic : {};
  return {
    name: textOr(graphic.character_name, ""),
    tile: numberOr(graphic.tile_id, 0),
    direction: numberOr(graphic.direction, 2),
    pattern: numberOr(graphic.pattern, 1),
    index: numberOr(graphic.character_index, 0),
  };
}

export function isGraphicFilterActive(filter: GraphicFilter): boolean {
  return (
    filter.graphicQuery.trim() !== "" ||
    filter.direction !== undefined ||
    filter.pattern !== undefined ||
    filter.charIndex !== undefined
  );
}

export function matchesGraphicFilter(page: unknown, filter: GraphicFilter): boolean {
  const graphic = pageGraphicOf(page);
  const query = filter.graphicQuery.trim().toLowerCase();
  if (query !== "") {
    const byName = graphic.name !== "" && graphic.name.toLowerCase().includes(query);
    const byTile = graphic.tile !== 0 && `tile ${graphic.tile}`.includes(query);
    if (!byName && !byTile) return false;
  } else if (graphic.name === "" && graphic.tile === 0) {
    return false;
  }
  if (filter.direction !== undefined && filter.direction !== graphic.direction) return false;
  if (filter.pattern !== undefined && filter.pattern !== graphic.pattern) return false;
  if (filter.charIndex !== undefined && filter.charIndex !== graphic.index) return false;
  return true;
}

/** The event's name in lower case contains `lowerName`, or its id is exactly that text. */
export function nameMatches(eventName: string | undefined, eventId: number | undefined, lowerName: string): boolean {
  return (
    (eventName ?? "").toLowerCase().includes(lowerName) || (eventId !== undefined && String(eventId) === lowerName)
  );
}

export function findEventsByName(index: SearchIndex, query: string): SearchResult[] {
  const q = query.trim().toLowerCase();
  if (q === "") return [];
  const hits: SearchResult[] = [];
  for (const map of index.maps) {
    for (const event of map.events) {
      if (!isWholeNumber(event.id) || isFoldedGhost(map, event)) continue;
      const name = textOr(event.name, "");
      if (!nameMatches(name, event.id, q)) continue;
      hits.push({
        ...eventFields(map, event),
        pageIndex: 0,
        id: `map_${map.mapId}_ev_${event.id}_name`,
        matchType: "event_name",
        description: `Event "${name === "" ? `EV${event.id}` : name}"`,
      });
    }
  }
  return hits;
}

const DIRECTIONS: Readonly<Record<number, string>> = { 2: "Down", 4: "Left", 6: "Right", 8: "Up" };
const PATTERNS: Readonly<Record<number, string>> = { 0: "Left", 1: "Center", 2: "Right" };

export function directionWord(direction: number): string {
  return DIRECTIONS[direction] ?? String(direction);
}

export function patternWord(pattern: number): string {
  return PATTERNS[pattern] ?? String(pattern);
}

function graphicDescription(pageIndex: number, graphic: PageGraphic): string {
  const n = pageIndex + 1;
  const bracket = `[Idx: ${graphic.index}, Dir: ${directionWord(graphic.direction)}, Pat: ${patternWord(graphic.pattern)}]`;
  if (graphic.name !== "") return `Page ${n} Graphic: "${graphic.name}" ${bracket}`;
  if (graphic.tile !== 0) return `Page ${n} Tile Graphic: #${graphic.tile} ${bracket}`;
  return `Page ${n} Graphic ${bracket}`;
}

export function findEventsByGraphic(
  index: SearchIndex,
  filter: GraphicFilter | string,
  extra?: Partial<GraphicFilter>,
): SearchResult[] {
  const full: GraphicFilter = { ...(typeof filter === "string" ? { graphicQuery: filter } : filter), ...extra };
  if (!isGraphicFilterActive(full)) return [];
  const hits: SearchResult[] = [];
  for (const place of pagesOfIndex(index)) {
    if (!matchesGraphicFilter(place.page, full)) continue;
    const graphic = pageGraphicOf(place.page);
    const hit: SearchResult = {
      ...eventFields(place.map, place.event),
      pageIndex: place.pageIndex,
      id: `${pageId(place)}_graphic`,
      matchType: "graphic",
      description: graphicDescription(place.pageIndex, graphic),
      graphicIndex: graphic.index,
      graphicDirection: graphic.direction,
      graphicPattern: graphic.pattern,
    };
    if (graphic.name !== "") hit.graphicName = graphic.name;
    else if (graphic.tile !== 0) hit.graphicName = `Tile #${graphic.tile}`;
    hits.push(hit);
  }
  return hits;
}

const collator = new Intl.Collator();

export function characterGraphicNames(index: SearchIndex): Set<string> {
  const names = new Set<string>();
  for (const place of pagesOfIndex(index)) {
    const name = pageGraphicOf(place.page).name.trim();
    if (name !== "") names.add(name);
  }
  return names;
}

export function sortedGraphicNames(names: Iterable<string>): string[] {
  return [...names].sort((a, b) => collator.compare(a, b) || (a < b ? -1 : a > b ? 1 : 0));
}

export function listCharacterGraphics(index: SearchIndex): string[] {
  return sortedGraphicNames(characterGraphicNames(index));
}
