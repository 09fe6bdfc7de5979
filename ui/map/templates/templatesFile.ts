// templates/events.json: the project's event templates, one JSON object keyed by template id.
// A file that exists but cannot be read, or holds text that is not JSON, is never written over:
// every other template would be lost. A change is made on the file as it is on disk, and written
// over another program's change only when the user says so (`KeptOnDisk` otherwise).
import {
  errorText,
  isKeptOnDisk,
  isMissingFileError,
  readProjectFile,
  readWatchedFile,
  writeWatchedChange,
} from "../../foundation/host";
import { isRecord } from "../../foundation/model";
import type { EventPage } from "../mapEvents/eventTypes";

export const TEMPLATES_PATH = "templates/events.json";

export interface EventTemplate {
  id: string;
  name: string;
  mapId: number;
  eventId: number;
  createdAt: number;
  /** Plain copies of the source event's pages (no class tags). */
  pages: EventPage[];
  updatedAt?: number;
  [key: string]: unknown;
}

export type EventTemplates = Record<string, EventTemplate>;

export type TemplatesRead = { ok: true; templates: EventTemplates } | { ok: false; error: string };

/**
 * Reads the file for a change. A missing or blank file, and a JSON list, hold no templates; a
 * file that cannot be read, text that is not JSON, or JSON that is neither an object nor a list
 * is an error. `read` is the watched read when the templates are shown.
 */
async function readTemplatesFile(projectPath: string, read = readProjectFile): Promise<TemplatesRead> {
  let text: string;
  try {
    text = await read(projectPath, TEMPLATES_PATH);
  } catch (error) {
    const message = errorText(error);
    if (isMissingFileError(error)) return { ok: true, templates: {} };
    return { ok: false, error: `Could not read ${TEMPLATES_PATH}: ${message}` };
  }
  if (text.trim() === "") return { ok: true, templates: {} };
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch (error) {
    return { ok: false, error: `${TEMPLATES_PATH} is not valid JSON (${errorText(error)}); it is left as it is.` };
  }
  if (Array.isArray(value)) return { ok: true, templates: {} };
  if (!isRecord(value))
    return { ok: false, error: `${TEMPLATES_PATH} does not hold an object of templates; it is left as it is.` };
  return { ok: true, templates: value as EventTemplates };
}

/** The project's templates; {} without a project or on any problem (which is logged). */
export async function loadTemplates(projectPath: string | null | undefined): Promise<EventTemplates> {
  if (!projectPath) return {};
  const read = await readTemplatesFile(projectPath, readWatchedFile);
  if (read.ok) return read.templates;
  console.warn("Could not load event templates:", read.error);
  return {};
}

/**
 * Reads the file, changes it and writes it; rejects with the error text and writes nothing on a
 * bad read, and with `KeptOnDisk` when the user kept another program's change.
 */
async function changeTemplates(
  projectPath: string,
  change: (templates: EventTemplates) => boolean,
): Promise<EventTemplates> {
  const read = await readTemplatesFile(projectPath);
  if (!read.ok) throw read.error;
  const templates = { ...read.templates };
  if (!change(templates)) return templates;
  try {
    await writeWatchedChange(projectPath, TEMPLATES_PATH, JSON.stringify(templates, null, 2));
  } catch (error) {
    if (isKeptOnDisk(error)) throw error;
    throw `Could not write ${TEMPLATES_PATH}: ${errorText(error)}`;
  }
  return templates;
}

/** Stores a template under its id with `updatedAt` now; resolves with the templates as written. */
export async function saveTemplate(
  projectPath: string | null | undefined,
  template: EventTemplate,
): Promise<EventTemplates> {
  if (!projectPath) return {};
  return changeTemplates(projectPath, (templates) => {
    templates[template.id] = { ...template, updatedAt: Date.now() };
    return true;
  });
}

export async function deleteTemplate(projectPath: string | null | undefined, id: string): Promise<EventTemplates> {
  if (!projectPath) return {};
  return changeTemplates(projectPath, (templates) => {
    if (!Object.hasOwn(templates, id)) return false;
    delete templates[id];
    return true;
  });
}

/** Removes every template made from this source event; writes only when one was removed. */
export async function deleteTemplatesBySource(
  projectPath: string | null | undefined,
  mapId: number,
  eventId: number,
): Promise<EventTemplates> {
  if (!projectPath) return {};
  return changeTemplates(projectPath, (templates) => {
    const ids = Object.keys(templates).filter((id) => isFromSource(templates[id], mapId, eventId));
    for (const id of ids) delete templates[id];
    return ids.length > 0;
  });
}

export function isFromSource(template: unknown, mapId: number, eventId: number): boolean {
  return isRecord(template) && template.mapId === mapId && template.eventId === eventId;
}
