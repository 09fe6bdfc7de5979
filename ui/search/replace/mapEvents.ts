// What a replacement must know about a map's events as the file holds them now: which are ghosts
// of a wide event or placed template copies, where the editor's marker comments stand, and the
// ghosts that copy a master's pages. Read with the index's own marker rules, once per document.
import { isMap, isScalar } from "yaml";
import type { Document } from "yaml";
import { eventLinksOf } from "../indexing/eventLinks";
import { isRecord, listOf } from "../indexing/plainValues";
import type { EventLinks } from "../indexing/searchIndex";
import { mapValue, plainOf } from "./documentPlaces";

const NO_LINKS: EventLinks = { markers: [] };

interface EventsRead {
  links: Map<number, EventLinks>;
  ghostsOf?: Map<number, number[]>;
  /** The events as the file was read, when the reader kept them. */
  events?: Record<string, unknown>;
}

const reads = new WeakMap<Document, EventsRead>();

function readOf(doc: Document): EventsRead {
  let read = reads.get(doc);
  if (!read) {
    read = { links: new Map() };
    reads.set(doc, read);
  }
  return read;
}

/**
 * Hands over the plain values the document was read with, so that links are read from them
 * instead of from the nodes (markers are never changed by a replacement).
 */
export function rememberReadEvents(doc: Document, plain: unknown): void {
  const events = isRecord(plain) ? plain.events : undefined;
  const nodes = mapValue(doc.contents, "events");
  // Keys that read as the same text (4 and "4") would make the plain values ambiguous.
  if (isRecord(events) && isMap(nodes) && nodes.items.length === Object.keys(events).length)
    readOf(doc).events = events;
}

/**
 * Gives the document the file's events as plain values, for a document that holds only some of
 * them, or only parts of them: links are read from these.
 */
export function holdFileEvents(doc: Document, events: Record<string, unknown>): void {
  readOf(doc).events = events;
}

function eventEntries(doc: Document): [number, unknown][] {
  const events = mapValue(doc.contents, "events");
  if (!isMap(events)) return [];
  const out: [number, unknown][] = [];
  for (const pair of events.items) {
    const key = isScalar(pair.key) ? pair.key.value : pair.key;
    const id = typeof key === "number" ? key : typeof key === "string" && /^\d+$/.test(key) ? Number(key) : undefined;
    if (id !== undefined && isMap(pair.value)) out.push([id, pair.value]);
  }
  return out;
}

/** The links of the event with this key; markers never change through a replacement. */
export function eventLinks(doc: Document, eventId: number, eventNode: unknown): EventLinks {
  const read = readOf(doc);
  let links = read.links.get(eventId);
  if (!links) {
    const plain = Object.hasOwn(read.events ?? {}, String(eventId))
      ? read.events![String(eventId)]
      : plainOf(doc, eventNode);
    links = (isRecord(plain) && eventLinksOf(plain)) || NO_LINKS;
    read.links.set(eventId, links);
  }
  return links;
}

/** The ids of the ghosts whose marker names this master, in the file's order. */
export function ghostsOf(doc: Document, masterId: number): number[] {
  const read = readOf(doc);
  if (!read.ghostsOf) {
    read.ghostsOf = new Map();
    for (const [id, node] of eventEntries(doc)) {
      const ghost = eventLinks(doc, id, node).ghost;
      if (!ghost) continue;
      const ids = read.ghostsOf.get(ghost.masterId) ?? [];
      ids.push(id);
      read.ghostsOf.set(ghost.masterId, ids);
    }
  }
  return read.ghostsOf.get(masterId) ?? [];
}

export function isWideMaster(links: EventLinks): boolean {
  return links.markers.some((marker) => marker.kind === "wide");
}

export function isMarkerLine(links: EventLinks, pageIndex: number, lineIndex: number): boolean {
  return links.markers.some((marker) => marker.pageIndex === pageIndex && marker.lineIndex === lineIndex);
}

// The markers a ghost's copy of a page leaves out (a template marker is copied with the rest).
function wideMarkerLines(links: EventLinks, pageIndex: number): Set<number> {
  const lines = links.markers.filter((marker) => marker.pageIndex === pageIndex && marker.kind !== "template");
  return new Set(lines.map((marker) => marker.lineIndex));
}

/**
 * A ghost's page is its marker followed by its master's lines without the master's markers: the
 * line of the ghost that copies the master's line `masterLine`.
 */
export function ghostLineOf(masterLinks: EventLinks, pageIndex: number, masterLine: number): number {
  const markers = wideMarkerLines(masterLinks, pageIndex);
  let line = 1;
  for (let k = 0; k < masterLine; k++) if (!markers.has(k)) line++;
  return line;
}

/** The master's line that a ghost's line copies, or undefined for the ghost's own marker. */
export function masterLineOf(
  masterLinks: EventLinks,
  masterPage: unknown,
  pageIndex: number,
  ghostLine: number,
): number | undefined {
  if (ghostLine < 1) return undefined;
  const markers = wideMarkerLines(masterLinks, pageIndex);
  const length = listOf(masterPage).length;
  let seen = 0;
  for (let k = 0; k < length; k++) {
    if (markers.has(k)) continue;
    seen++;
    if (seen === ghostLine) return k;
  }
  return undefined;
}
