// The template picker's list: newest first, filtered by name, id, map id or event id.
import type { EventTemplate, EventTemplates } from "./templatesFile";
import { isRecord } from "../../foundation/model/plainRecord";

function createdAt(template: EventTemplate): number {
  return typeof template.createdAt === "number" && Number.isFinite(template.createdAt) ? template.createdAt : 0;
}

/** The templates matching the search (ignoring case), sorted by `createdAt`, newest first. */
export function templatePickerRows(templates: EventTemplates, search: string): EventTemplate[] {
  const query = search.trim().toLowerCase();
  const rows = Object.entries(templates)
    .filter(([, template]) => isRecord(template))
    .map(([id, template]) => ({ ...template, id: typeof template.id === "string" ? template.id : id }));
  const matching =
    query === ""
      ? rows
      : rows.filter((template) =>
          [template.name, template.id, template.mapId, template.eventId].some((value) =>
            String(value ?? "")
              .toLowerCase()
              .includes(query),
          ),
        );
  return matching.sort((a, b) => createdAt(b) - createdAt(a));
}

/** How many pages a row shows: a template without pages counts as one. */
export function templatePageCount(template: EventTemplate): number {
  return Array.isArray(template.pages) && template.pages.length > 0 ? template.pages.length : 1;
}
