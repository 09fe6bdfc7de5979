// The event editor's pure rules: the copy it edits, pages and their fields read with defaults,
// page operations, footprint and the event as it is handed back on Save.
//
//   const copy = openEvent(event);                      // deep copy, size from markers, no common_event_id
//   const next = setPageField(copy, 1, "trigger", 3, "vxace");
//   onSaveEvent(eventToSave(next, "vxace"));            // conditions as shown, graphics completed
import {
  isRecord,
  objectDefaults,
  withObjectDefaults,
  type EngineType,
  type PlainRecord,
} from "../../foundation/model";
import {
  blankGraphic,
  completeCondition,
  defaultEventPage,
  getWideEventSize,
  type EventPage,
  type MapEvent,
} from "../../map";
import { idNumber } from "../common/commonEventsModel";

/** Deep copy of plain values (no functions, no cycles), keeping numbers JSON cannot write. */
export function deepCopy<T>(value: T): T {
  return structuredClone(value);
}

/** The editor's copy: a deep copy with its footprint filled in from the markers, without `common_event_id`. */
export function openEvent(event: MapEvent): MapEvent {
  const copy = deepCopy(event);
  const size = getWideEventSize(copy);
  if (size) {
    if (!copy.width) copy.width = size.width;
    if (!copy.height) copy.height = size.height;
  }
  delete copy.common_event_id;
  return copy;
}

/** The stored pages; anything that is no list counts as none. */
function pagesOf(event: MapEvent): unknown[] {
  return Array.isArray(event.pages) ? event.pages : [];
}

/** How many page buttons there are: an event without pages shows one (a default page). */
export function pageCount(event: MapEvent): number {
  return Math.max(1, pagesOf(event).length);
}

/** The page shown for an index: the page there, else the first, else a default page (not stored). */
export function shownPage(event: MapEvent, index: number, engine: EngineType): PlainRecord {
  const pages = pagesOf(event);
  const page = pages[index] ?? pages[0];
  if (pages.length === 0) return defaultEventPage(engine);
  return isRecord(page) ? page : {};
}

/** The index that is shown: the index within the pages, else 0. */
export function shownIndex(event: MapEvent, index: number): number {
  return Number.isInteger(index) && index >= 0 && index < pageCount(event) ? index : 0;
}

/**
 * The stored pages with a page put at an index. An event without pages first gets the default
 * page it showed; a page that is no mapping is edited as an empty one.
 */
function pagesWith(event: MapEvent, index: number, page: unknown, engine: EngineType): unknown[] {
  const pages = pagesOf(event).length === 0 ? [defaultEventPage(engine)] : [...pagesOf(event)];
  pages[index] = page;
  return pages;
}

export function setPage(event: MapEvent, index: number, page: unknown, engine: EngineType): MapEvent {
  return { ...event, pages: pagesWith(event, shownIndex(event, index), page, engine) };
}

/** Sets fields of the shown page; the rest of it stays. */
export function setPageFields(event: MapEvent, index: number, fields: PlainRecord, engine: EngineType): MapEvent {
  const at = shownIndex(event, index);
  return setPage(event, at, { ...shownPage(event, at, engine), ...fields }, engine);
}

/** Sets fields of a mapping inside the shown page (`condition`, `graphic`), made when it is none. */
export function setPagePart(
  event: MapEvent,
  index: number,
  part: "condition" | "graphic",
  fields: PlainRecord,
  engine: EngineType,
): MapEvent {
  const page = shownPage(event, shownIndex(event, index), engine);
  const old = isRecord(page[part]) ? page[part] : {};
  return setPageFields(event, index, { [part]: { ...old, ...fields } }, engine);
}

/** Appends a default page; its index is the new last one. */
export function addPage(event: MapEvent, engine: EngineType): { event: MapEvent; index: number } {
  const pages = pagesOf(event).length === 0 ? [defaultEventPage(engine)] : [...pagesOf(event)];
  pages.push(defaultEventPage(engine));
  return { event: { ...event, pages }, index: pages.length - 1 };
}

/** Removes the page at an index (never the only one); the page before it becomes current. */
export function deletePage(event: MapEvent, index: number): { event: MapEvent; index: number } {
  const pages = [...pagesOf(event)];
  if (pages.length <= 1) return { event, index: shownIndex(event, index) };
  const at = shownIndex(event, index);
  pages.splice(at, 1);
  return { event: { ...event, pages }, index: Math.max(0, at - 1) };
}

/** Width or height typed: the whole number held within 1 … 20, 1 when nothing readable was typed. */
export function footprintSide(text: string): number {
  const value = Number.parseInt(text, 10);
  if (!Number.isFinite(value)) return 1;
  return Math.min(20, Math.max(1, value));
}

export function sideOf(value: unknown): number {
  return typeof value === "number" && Number.isInteger(value) && value >= 1 ? value : 1;
}

export function isWide(event: MapEvent): boolean {
  return sideOf(event.width) > 1 || sideOf(event.height) > 1;
}

// ---------------------------------------------------------------- saving

// The condition's ids, as their fields show them: a whole number, else 1.
const CONDITION_IDS = ["switch1_id", "switch2_id", "variable_id", "item_id", "actor_id"];

/**
 * A condition as the conditions panel shows it: every key of the engine's class, each flag on
 * only when it is ticked, each id the one its field shows, the value a number and the self
 * switch a letter. Keys the panel does not edit stay.
 */
function shownCondition(condition: unknown, engine: EngineType): unknown {
  const full = completeCondition(engine, condition);
  if (!isRecord(full)) return full;
  const shown: PlainRecord = { ...full };
  for (const [key, fallback] of Object.entries(objectDefaults(engine, "condition"))) {
    const value = shown[key];
    if (key.endsWith("_valid")) shown[key] = value === true;
    else if (CONDITION_IDS.includes(key)) shown[key] = idNumber(value) || 1;
    else if (key === "variable_value") shown[key] = typeof value === "number" ? value : fallback;
    else if (typeof value !== typeof fallback) shown[key] = fallback;
  }
  return shown;
}

/** A page whose condition holds every key the engine reads (a new, reset or pasted page). */
export function withFullCondition(page: unknown, engine: EngineType): unknown {
  if (!isRecord(page)) return page;
  const condition = completeCondition(engine, page.condition);
  return condition === undefined ? page : { ...page, condition };
}

/** A page as it is saved: its condition as shown and its graphic completed, XP's page keys added. */
function completePage(page: unknown, engine: EngineType): unknown {
  if (!isRecord(page)) return page;
  let graphic = page.graphic;
  if (graphic === undefined || graphic === null) graphic = blankGraphic(engine);
  else if (isRecord(graphic)) {
    const full: PlainRecord = { ...graphic };
    for (const [key, fallback] of Object.entries(blankGraphic(engine)))
      if (full[key] === undefined || full[key] === null) full[key] = fallback;
    graphic = full;
  }
  const condition = shownCondition(page.condition, engine);
  const completed = condition === undefined ? { ...page, graphic } : { ...page, condition, graphic };
  return withObjectDefaults(engine, "page" as const, completed as EventPage);
}

/** The event handed to the workspace on Save. */
export function eventToSave(event: MapEvent, engine: EngineType): MapEvent {
  const copy = deepCopy(event);
  delete copy.common_event_id;
  if (Array.isArray(copy.pages)) copy.pages = copy.pages.map((page) => completePage(page, engine));
  return copy;
}

/** The template name to start with: the event's name, else Map<mapId>_EV<id>, else EV<id>. */
export function defaultTemplateName(event: MapEvent, mapId: number | undefined): string {
  if (typeof event.name === "string" && event.name !== "") return event.name;
  return mapId ? `Map${mapId}_EV${event.id}` : `EV${event.id}`;
}

/** The name of a find-matching-commands request: the event's name, else EV and its id, with the page. */
export function queryName(event: MapEvent, index: number): string {
  const name = typeof event.name === "string" && event.name !== "" ? event.name : `EV${event.id}`;
  return `${name} (Page ${index + 1})`;
}
