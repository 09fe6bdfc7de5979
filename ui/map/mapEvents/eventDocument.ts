// Map events written into the map's YAML document. Every write goes through the foundation's
// merge, so class tags, `!binary` and Symbol scalars, comments and key order of what did not
// change survive, and every new object takes its class from the engine tag table.
import { Scalar, isMap, isScalar, isSeq } from "yaml";
import type { Document, Node, Pair, YAMLMap } from "yaml";
import { withObjectDefaults } from "../../foundation/model/engineTags";
import type { EngineType } from "../../foundation/model/engineType";
import { isRecord } from "../../foundation/model/plainRecord";
import { keyText, mergeFields, mergeValue, newNode } from "../../foundation/yaml/yamlMerge";
import { COMMENT_CODE } from "./commands";
import { blankGraphic, completeCondition } from "./defaultPage";
import { eventIdOfKey, largestEventId, plainEventIds } from "./eventIds";
import type { EventPage, GhostMap, MapEvent } from "./eventTypes";
import { parseGhostMarker } from "./wideMarkers";

export interface EventWriteOptions {
  engine: EngineType;
}

// ---------------------------------------------------------------- the `events` mapping

function rootOf(doc: Document): YAMLMap | undefined {
  return isMap(doc.contents) ? (doc.contents as YAMLMap) : undefined;
}

function eventsPair(doc: Document): Pair | undefined {
  const root = rootOf(doc);
  return root?.items.find((pair) => keyText(pair) === "events");
}

/** The document's `events` mapping, when there is one. */
export function eventsNodeOf(doc: Document | null | undefined): YAMLMap | undefined {
  if (!doc) return undefined;
  const value = eventsPair(doc)?.value;
  return isMap(value) ? (value as YAMLMap) : undefined;
}

/** The `events` mapping, made first when it is missing or null. */
export function ensureEventsNode(doc: Document, options: EventWriteOptions): YAMLMap {
  const root = rootOf(doc);
  if (!root) throw new Error("The map document's root is not a mapping; its events cannot be written.");
  const pair = eventsPair(doc);
  if (pair && isMap(pair.value)) {
    const events = pair.value as YAMLMap;
    // The conversion writes a map without events as `events: {}`; the events added go below it.
    if (events.flow && events.items.length === 0) events.flow = false;
    return events;
  }
  if (pair && !(pair.value === null || (isScalar(pair.value) && pair.value.value === null))) {
    throw new Error("The map's events are not a mapping; they are not written over.");
  }
  const created = newNode(doc, {}, { engine: options.engine, kind: "event{}" }) as YAMLMap;
  created.flow = false;
  if (pair) pair.value = created;
  else root.items.push(doc.createPair("events", created) as Pair);
  return created;
}

/** Finds event entries by id, under the integer key or its text form. */
export class EventsIndex {
  private readonly byId = new Map<number, Pair[]>();

  constructor(readonly node: YAMLMap) {
    for (const pair of node.items) {
      const text = keyText(pair);
      const id = text === undefined ? undefined : eventIdOfKey(text);
      if (id === undefined) continue;
      const pairs = this.byId.get(id);
      if (pairs) pairs.push(pair);
      else this.byId.set(id, [pair]);
    }
  }

  ids(): number[] {
    return [...this.byId.keys()];
  }

  /** The event node under the integer key, else under the text key. */
  find(id: number): Node | undefined {
    const pair = chosenPair(this.byId.get(id) ?? []);
    return (pair?.value ?? undefined) as Node | undefined;
  }

  /** Puts a node under the integer key, in the place of the entry it replaces. */
  set(doc: Document, id: number, node: Node): void {
    const pairs = this.byId.get(id) ?? [];
    const keep = chosenPair(pairs);
    if (keep) {
      if (!isIntegerKey(keep)) keep.key = integerKey(doc, id);
      keep.value = node;
    } else {
      this.node.items.push(doc.createPair(integerKey(doc, id), node) as Pair);
    }
    const others = new Set(pairs.filter((pair) => pair !== keep));
    if (others.size > 0) this.node.items = this.node.items.filter((pair) => !others.has(pair));
    this.byId.set(id, [keep ?? this.node.items[this.node.items.length - 1]]);
  }

  /** Removes both key forms of an id. */
  delete(id: number): void {
    const pairs = this.byId.get(id);
    if (!pairs) return;
    const gone = new Set(pairs);
    this.node.items = this.node.items.filter((pair) => !gone.has(pair));
    this.byId.delete(id);
  }
}

/** The event node of an id in an `events` mapping: under the integer key, else under the text key. */
export function findEventNode(events: YAMLMap, id: number): Node | undefined {
  return new EventsIndex(events).find(id);
}

// Of the entries an id stands under, the one that is read: the integer key, else the first.
function chosenPair(pairs: readonly Pair[]): Pair | undefined {
  return pairs.find(isIntegerKey) ?? pairs[0];
}

function isIntegerKey(pair: Pair): boolean {
  const key = pair.key;
  return (isScalar(key) && typeof key.value === "number") || typeof key === "number";
}

function integerKey(doc: Document, id: number): Scalar {
  return doc.createNode(id) as Scalar;
}

/** Ids of the document's entries that are not mappings: no events, but their ids are taken. */
export function foreignEntryIds(doc: Document | null | undefined): number[] {
  const node = eventsNodeOf(doc);
  if (!node) return [];
  const ids: number[] = [];
  for (const pair of node.items) {
    const text = keyText(pair);
    const id = text === undefined ? undefined : eventIdOfKey(text);
    if (id !== undefined && !isMap(pair.value)) ids.push(id);
  }
  return ids;
}

// ---------------------------------------------------------------- free ids

/**
 * The id for a new event: above every id of the document, of the plain copy and of the ghost map,
 * so that a new event never takes a ghost's id (whose node the next save would write over).
 */
export function nextFreeEventId(doc: Document | null | undefined, events: unknown, ghostMap?: GhostMap | null): number {
  const node = eventsNodeOf(doc);
  const docIds = node ? new EventsIndex(node).ids() : [];
  return largestEventId([...docIds, ...plainEventIds(events)], ghostMap) + 1;
}

// ---------------------------------------------------------------- one event

const GRAPHIC_KEYS: ReadonlyArray<[string, unknown]> = [
  ["tile_id", 0],
  ["character_name", ""],
  ["character_index", 0],
  ["direction", 2],
  ["pattern", 0],
];

// XP graphics have no character index; adding one would change every XP event on saving.
function graphicKeys(engine: EngineType): ReadonlyArray<[string, unknown]> {
  return engine === "xp" ? GRAPHIC_KEYS.filter(([key]) => key !== "character_index") : GRAPHIC_KEYS;
}

function completePage(page: EventPage, engine: EngineType): EventPage {
  const graphic = isRecord(page.graphic)
    ? { ...page.graphic }
    : page.graphic == null
      ? blankGraphic(engine)
      : page.graphic;
  if (isRecord(graphic)) {
    for (const [key, fallback] of graphicKeys(engine)) if (graphic[key] == null) graphic[key] = fallback;
  }
  const condition = completeCondition(engine, page.condition);
  const completed = condition === undefined ? { ...page, graphic } : { ...page, condition, graphic };
  return withObjectDefaults(engine, "page", completed);
}

/**
 * The plain event as it is written: pages completed (a condition and a graphic with their keys,
 * the engine's page keys) and the editor-only footprint left out unless the stored event has it.
 */
function eventToWrite(event: MapEvent, options: EventWriteOptions, old?: unknown): Record<string, unknown> {
  // Changed parts are new objects; the rest is read, never changed, by the merge.
  const copy: Record<string, unknown> = { ...event };
  if (Array.isArray(copy.pages)) {
    copy.pages = copy.pages.map((page) => (isRecord(page) ? completePage(page as EventPage, options.engine) : page));
  }
  for (const key of ["width", "height"]) {
    if (!(isMap(old) && old.has(key))) delete copy[key];
  }
  return copy;
}

/**
 * A document node for an event: the stored node `old` merged with the event (so the tags of
 * whatever still stands there survive), or a new node tagged from the engine table. Without a
 * document the event itself is returned.
 */
function createEventYamlNode(
  doc: Document | null | undefined,
  event: MapEvent,
  options: EventWriteOptions & { old?: unknown },
): Node | MapEvent {
  if (!doc || typeof doc.createNode !== "function") return event;
  const value = eventToWrite(event, options, options.old);
  return mergeValue(doc, options.old, value, { engine: options.engine, kind: "event" });
}

export interface PutEventOptions extends EventWriteOptions {
  /** The `events` index to use (one per batch of writes). */
  index?: EventsIndex;
  /** A node to merge into instead of the stored one (a copy of a like node, such as a ghost's master). */
  into?: Node;
}

/**
 * Puts an event into the document under its integer id, in the place of the entry stored under
 * either key form: merged into that entry's node (or `into`), else a new node.
 */
export function putEventInDocument(doc: Document, event: MapEvent, options: PutEventOptions): Node {
  const index = options.index ?? new EventsIndex(ensureEventsNode(doc, options));
  const old = options.into ?? index.find(event.id);
  const node = createEventYamlNode(doc, event, { engine: options.engine, old }) as Node;
  index.set(doc, event.id, node);
  return node;
}

/**
 * Moves a stored event to (x, y) in place, or puts the given event in when the document has none
 * under that id. A document without `events` is left alone.
 */
export function updateEventInDocument(
  doc: Document | null | undefined,
  id: number,
  x: number,
  y: number,
  event: MapEvent | undefined,
  options: EventWriteOptions,
): void {
  try {
    const node = eventsNodeOf(doc);
    if (!doc || !node) return;
    const index = new EventsIndex(node);
    const stored = index.find(id);
    if (isMap(stored)) mergeFields(doc, stored as YAMLMap, { x, y }, { engine: options.engine, kind: "event" });
    else if (event) putEventInDocument(doc, { ...event, id, x, y }, { ...options, index });
  } catch (error) {
    console.error("Could not update event in YAML document:", error);
  }
}

// ---------------------------------------------------------------- deleting

/** The master a stored node's ghost marker names, read without building the whole event. */
export function ghostMasterOfNode(node: unknown): number | undefined {
  if (!isMap(node)) return undefined;
  const pages = node.get("pages", true);
  const page = isSeq(pages) ? pages.items[0] : undefined;
  const list = isMap(page) ? page.get("list", true) : undefined;
  if (!isSeq(list)) return undefined;
  const commands = list.items.map((item) => {
    if (!isMap(item)) return undefined;
    const code = scalarOf(item.has("c") ? item.get("c", true) : item.get("code", true));
    const parameters = item.has("p") ? item.get("p", true) : item.get("parameters", true);
    const first = isSeq(parameters) ? scalarOf(parameters.items[0]) : undefined;
    return code === COMMENT_CODE && typeof first === "string" ? { c: code, p: [first] } : undefined;
  });
  return parseGhostMarker({ pages: [{ list: commands }] })?.masterId;
}

function scalarOf(node: unknown): unknown {
  return isScalar(node) ? node.value : node;
}

/**
 * Removes events from the document under both key forms, each with the ghosts the ghost map
 * lists for it, but only those nodes that carry its ghost marker (an id the map lists may since
 * belong to another event). Returns the ghost map without them.
 */
export function deleteEventsFromDocument(
  doc: Document | null | undefined,
  ids: Iterable<number>,
  ghostMap: GhostMap,
): GhostMap {
  const remaining: GhostMap = { ...ghostMap };
  const node = eventsNodeOf(doc);
  const index = node ? new EventsIndex(node) : undefined;
  for (const id of ids) {
    const ghosts = remaining[String(id)] ?? [];
    delete remaining[String(id)];
    if (!index) continue;
    index.delete(id);
    for (const ghost of ghosts) {
      if (ghostMasterOfNode(index.find(ghost)) === id) index.delete(ghost);
    }
  }
  return remaining;
}
