// The rows of the event list: every event of the map in key order, filtered by a search text
// found in the id, the name (ignoring case), x or y.
import type { MapEvents } from "../../mapEvents/eventTypes";
import { intOr } from "../../mapEvents/eventTypes";
import { getTemplateRef, type TemplateRef } from "../../templates/templateMarkers";

export interface EventRow {
  id: string;
  name: string;
  x: number;
  y: number;
  /** The template an instance was placed from. */
  ref: TemplateRef | undefined;
}

export function eventRows(events: MapEvents, query: string): EventRow[] {
  const text = query.trim().toLowerCase();
  const rows: EventRow[] = [];
  for (const [id, event] of Object.entries(events)) {
    const name = typeof event.name === "string" ? event.name : "";
    const x = intOr(event.x, 0);
    const y = intOr(event.y, 0);
    const matches = [id, name.toLowerCase(), String(x), String(y)].some((field) => field.includes(text));
    if (text !== "" && !matches) continue;
    rows.push({ id, name, x, y, ref: getTemplateRef(event) });
  }
  return rows;
}
