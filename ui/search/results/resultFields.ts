// The fields every hit of one place shares, and the walk over the index's pages that the finders
// run. A ghost's hit names its master, so the dialog and the shell lead to an event the map editor
// shows.
import { isRecord, isWholeNumber, pagesOf, textOr } from "../indexing/plainValues";
import {
  linksOf,
  type PlainRecord,
  type SearchCommonEvent,
  type SearchIndex,
  type SearchMap,
} from "../indexing/searchIndex";
import type { PlaceFields } from "./hitShapes";
import type { MarkerKind } from "./searchResult";

/** A describer of event commands; the dialog passes `summarizeCommand` with its reduced context. */
export type DescribeCommand = (command: unknown) => string;

export function mapFields(map: SearchMap): PlaceFields {
  return { targetType: "map", mapFile: map.fileName, mapId: map.mapId, mapName: map.mapName };
}

function eventsById(map: SearchMap): Map<number, PlainRecord> {
  let byId = eventIds.get(map);
  if (!byId) {
    byId = new Map();
    for (const event of map.events) if (!byId.has(event.id as number)) byId.set(event.id as number, event);
    eventIds.set(map, byId);
  }
  return byId;
}
const eventIds = new WeakMap<SearchMap, Map<number, PlainRecord>>();

/** The event the map editor shows for this one: its master for a ghost (when the master exists). */
function shownEvent(map: SearchMap, event: PlainRecord): PlainRecord {
  const ghost = linksOf(map, event).ghost;
  return (ghost && eventsById(map).get(ghost.masterId)) || event;
}

/**
 * A ghost whose master is on the map: a copy of the master's pages, which the map editor folds
 * into the master. Its hits would repeat the master's, so the finders pass it over.
 */
export function isFoldedGhost(map: SearchMap, event: PlainRecord): boolean {
  const ghost = linksOf(map, event).ghost;
  return ghost !== undefined && eventsById(map).has(ghost.masterId);
}

function numberField(value: unknown): number | undefined {
  return typeof value === "number" && Number.isFinite(value) ? value : undefined;
}

/** Map and event fields of a hit inside `event` (whose own id builds the result id). */
export function eventFields(map: SearchMap, event: PlainRecord): PlaceFields {
  const links = linksOf(map, event);
  const shown = shownEvent(map, event);
  // Built field by field, never spread nor deleted from: the finders make one for every page.
  const fields: PlaceFields = {
    targetType: "map",
    mapFile: map.fileName,
    mapId: map.mapId,
    mapName: map.mapName,
    eventId: links.ghost ? links.ghost.masterId : (event.id as number),
    eventName: textOr(shown.name, ""),
  };
  const x = numberField(shown.x);
  if (x !== undefined) fields.eventX = x;
  const y = numberField(shown.y);
  if (y !== undefined) fields.eventY = y;
  if (links.ghost) fields.ghostEventId = event.id as number;
  const template = links.template ?? (shown !== event ? linksOf(map, shown).template : undefined);
  if (template) fields.template = { ...template };
  return fields;
}

export function commonEventFields(commonEvent: SearchCommonEvent): PlaceFields {
  return { targetType: "commonEvent", commonEventId: commonEvent.id, commonEventName: commonEvent.name };
}

export function markerAt(
  map: SearchMap,
  event: PlainRecord,
  pageIndex: number,
  lineIndex: number,
): MarkerKind | undefined {
  return linksOf(map, event).markers.find((m) => m.pageIndex === pageIndex && m.lineIndex === lineIndex)?.kind;
}

export interface PagePlace {
  map: SearchMap;
  event: PlainRecord;
  /** The event's own id (a ghost's own, not its master's). */
  eventId: number;
  page: PlainRecord;
  pageIndex: number;
}

/**
 * Every page of the map's events, in order; positions that hold no page are skipped, and so are
 * the pages of ghosts whose master is on the map (the master's pages stand for them).
 */
export function* pagesOfMap(map: SearchMap): Generator<PagePlace> {
  for (const event of map.events) {
    if (!isWholeNumber(event.id) || isFoldedGhost(map, event)) continue;
    const pages = pagesOf(event);
    for (let pageIndex = 0; pageIndex < pages.length; pageIndex++) {
      const page = pages[pageIndex];
      if (isRecord(page)) yield { map, event, eventId: event.id, page, pageIndex };
    }
  }
}

/** Every page of every map event, in index order. */
export function* pagesOfIndex(index: SearchIndex): Generator<PagePlace> {
  for (const map of index.maps) yield* pagesOfMap(map);
}

export function pageId(place: PagePlace): string {
  return `map_${place.map.mapId}_ev_${place.eventId}_p_${place.pageIndex}`;
}
