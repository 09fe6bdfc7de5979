// Map events as the page holds them: plain values (a Symbol is its text, `!binary` its Base64
// text); the document keeps the class tags.

/** An event command; the conversion writes short keys, hand-made files may hold the long ones. */
export interface EventCommand {
  i?: number;
  c?: number;
  p?: unknown[];
  indent?: number;
  code?: number;
  parameters?: unknown[];
  [key: string]: unknown;
}

export interface EventGraphic {
  tile_id?: unknown;
  character_name?: unknown;
  character_index?: unknown;
  direction?: unknown;
  pattern?: unknown;
  [key: string]: unknown;
}

export interface EventPage {
  condition?: unknown;
  graphic?: EventGraphic | null;
  move_route?: unknown;
  list?: unknown;
  [key: string]: unknown;
}

/** One map event. Any other key of the file is carried along as a plain value. */
export interface MapEvent {
  id: number;
  name?: unknown;
  x: number;
  y: number;
  pages?: unknown;
  /** Footprint in tiles, set on loading (1 for an ordinary event). */
  width?: number;
  height?: number;
  [key: string]: unknown;
}

/** A map's events keyed by the id as text. */
export type MapEvents = Record<string, MapEvent>;

/** Master id (as text) → the ids of its ghost events, in the order they were found. */
export type GhostMap = Record<string, number[]>;

export interface MapSize {
  width: number;
  height: number;
}

/** The plain copy of a map, as far as the event functions read it. */
export interface MapWithEvents {
  width?: unknown;
  height?: unknown;
  events?: unknown;
  [key: string]: unknown;
}

const DEFAULT_MAP_SIZE: MapSize = { width: 20, height: 15 };

/** A map's own width and height (20 and 15 when missing or unreadable). */
export function mapSizeOf(map: MapWithEvents | null | undefined): MapSize {
  const side = (value: unknown, fallback: number) =>
    typeof value === "number" && Number.isInteger(value) && value > 0 ? value : fallback;
  return { width: side(map?.width, DEFAULT_MAP_SIZE.width), height: side(map?.height, DEFAULT_MAP_SIZE.height) };
}

/** A whole number, or the fallback. */
export function intOr(value: unknown, fallback: number): number {
  return typeof value === "number" && Number.isFinite(value) ? Math.trunc(value) : fallback;
}

/** Deep copy of plain data: functions and undefined values vanish, shared objects are copied. */
export function plainCopy<T>(value: T): T {
  return value === undefined ? value : (JSON.parse(JSON.stringify(value)) as T);
}

/** "EV007" for 7. */
export function defaultEventName(id: number): string {
  return `EV${String(id).padStart(3, "0")}`;
}
