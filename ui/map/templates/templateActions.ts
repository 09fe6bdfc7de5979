// The map workspace's template actions: save an event as a template, place one, delete one,
// remove one from the event editor, and refresh every instance from its template (the map save does
// that first).
import type { Document } from "yaml";
import { errorText, isKeptOnDisk } from "../../foundation/host";
import { isRecord } from "../../foundation/model";
import type { EngineType } from "../../foundation/model";
import { endCommand, listOf } from "../mapEvents/commands";
import { defaultEventPage } from "../mapEvents/defaultPage";
import { nextFreeEventId } from "../mapEvents/eventDocument";
import type { EventPage, GhostMap, MapEvent, MapEvents, MapSize } from "../mapEvents/eventTypes";
import { plainCopy } from "../mapEvents/eventTypes";
import { clampFootprintCell } from "../mapEvents/geometry";
import { pagesWithFootprint } from "../mapEvents/wideEvents";
import { clampWideSize, getWideEventSize } from "../mapEvents/wideMarkers";
import {
  findTemplateInstances,
  unlinkTemplateInstances,
  type TemplateInstance,
  type UnlinkMode,
} from "./templateInstances";
import { getTemplateRef, refName, templateId, templateMarker, type TemplateRef } from "./templateMarkers";
import {
  deleteTemplate,
  deleteTemplatesBySource,
  isFromSource,
  saveTemplate,
  type EventTemplate,
  type EventTemplates,
} from "./templatesFile";

/**
 * Saves an event of a map as a template (again, when it is one already); resolves with the
 * templates as written. A blank name falls back on the event's name, else EV and its id. The
 * pages hold the footprint the editor shows, whether or not the map was saved since it changed.
 */
export function saveEventAsTemplate(
  projectPath: string | null | undefined,
  mapId: number,
  event: MapEvent,
  name: string,
  engine: EngineType,
): Promise<EventTemplates> {
  const fallback = typeof event.name === "string" && event.name !== "" ? event.name : `EV${event.id}`;
  const template: EventTemplate = {
    id: templateId(mapId, event.id),
    name: name.trim() || fallback,
    mapId,
    eventId: event.id,
    createdAt: Date.now(),
    pages: plainCopy(pagesWithFootprint(event, engine) as EventPage[]),
  };
  return saveTemplate(projectPath, template);
}

/** Pages with the template's marker first in the first page's list. */
function markedPages(pages: readonly unknown[], ref: TemplateRef): unknown[] {
  const copy = plainCopy([...pages]);
  const first = copy[0];
  if (isRecord(first)) first.list = [templateMarker(ref), ...(listOf(first) ?? [endCommand()])];
  return copy;
}

export interface MapState {
  doc: Document | null | undefined;
  events: MapEvents;
  ghostMap: GhostMap;
  map: MapSize;
}

/**
 * A new instance of a template at a cell, not yet stored: the workspace stores it like an event
 * saved from the editor. Its id is free in the document, the plain copy and the ghost map; a wide
 * one is moved in from the edges so that its whole footprint lies on the map.
 */
export function placeTemplate(
  template: EventTemplate,
  cell: { x: number; y: number },
  state: MapState,
  engine: EngineType,
): MapEvent {
  const ref = { mapId: template.mapId, eventId: template.eventId };
  const pages =
    Array.isArray(template.pages) && template.pages.length > 0 ? template.pages : [defaultEventPage(engine)];
  const event: MapEvent = {
    id: nextFreeEventId(state.doc, state.events, state.ghostMap),
    name: refName(ref),
    x: cell.x,
    y: cell.y,
    pages: markedPages(pages, ref),
  };
  // A wide template keeps its size: the instance moves in from the map's edges instead.
  const asked = clampWideSize(getWideEventSize(event) ?? { width: 1, height: 1 });
  const width = Math.min(asked.width, state.map.width);
  const height = Math.min(asked.height, state.map.height);
  return { ...event, ...clampFootprintCell(cell.x, cell.y, width, height, state.map), width, height };
}

/** Deletes a template (picker); resolves with the templates as written. */
export function deleteTemplateById(projectPath: string | null | undefined, id: string): Promise<EventTemplates> {
  return deleteTemplate(projectPath, id);
}

export interface RemoveTemplateRequest {
  projectPath: string | null | undefined;
  engine: EngineType;
  templates: EventTemplates;
  mapId: number;
  eventId: number;
  mode?: UnlinkMode;
  /** The instances the editor found already; else they are sought in `mapFiles`. */
  instances?: readonly TemplateInstance[];
  mapFiles: readonly string[];
  currentMapFile?: string;
  /** Given when the current map has unsaved changes: it is saved first. */
  saveCurrentMap?: () => Promise<void>;
  /** Reads the current map again when the unlinking wrote it. */
  reloadCurrentMap?: () => Promise<void>;
}

/**
 * Removes a template from the event editor: saves an unsaved map first (a failed save stops
 * everything), unlinks the instances or removes the template, and reloads the current map when it
 * was written. Resolves with the templates left; rejects with the error text (`KeptOnDisk` when
 * the user kept the templates file another program changed).
 */
export async function removeTemplate(request: RemoveTemplateRequest): Promise<EventTemplates> {
  const { projectPath, mapId, eventId } = request;
  if (request.saveCurrentMap) {
    try {
      await request.saveCurrentMap();
    } catch (error) {
      console.error("Auto-save map before removing template failed:", error);
      throw `The map could not be saved, so the template was not removed: ${errorText(error)}`;
    }
  }
  const instances = request.instances?.length
    ? request.instances
    : await findTemplateInstances(projectPath, request.mapFiles, mapId, eventId);

  const errors: string[] = [];
  let affected: string[] = [];
  if (instances.length > 0) {
    const unlinked = await unlinkTemplateInstances(projectPath, instances, request.mode ?? "detach", mapId, eventId, {
      engine: request.engine,
    });
    affected = unlinked.affectedMapFiles;
    errors.push(...unlinked.errors);
  } else {
    try {
      await deleteTemplatesBySource(projectPath, mapId, eventId);
    } catch (error) {
      if (isKeptOnDisk(error)) throw error;
      errors.push(errorText(error));
    }
  }
  if (request.currentMapFile && affected.includes(request.currentMapFile) && request.reloadCurrentMap) {
    try {
      await request.reloadCurrentMap();
    } catch (error) {
      console.error("Failed to reload map after template unlink:", error);
      errors.push(errorText(error));
    }
  }
  if (errors.length > 0) throw errors.join("\n");
  return Object.fromEntries(
    Object.entries(request.templates).filter(([, template]) => !isFromSource(template, mapId, eventId)),
  );
}

/**
 * Gives every instance whose template exists and has pages a copy of those pages, its marker
 * first; id, name, position and size stay. Returns the events (a new object) and the refreshed ids.
 */
export function refreshTemplateInstances(
  events: MapEvents,
  templates: EventTemplates,
): { events: MapEvents; refreshed: string[] } {
  const out: MapEvents = { ...events };
  const refreshed: string[] = [];
  for (const [key, event] of Object.entries(events)) {
    const ref = getTemplateRef(event);
    if (!ref) continue;
    const template = templates[templateId(ref.mapId, ref.eventId)];
    if (!isRecord(template) || !Array.isArray(template.pages) || template.pages.length === 0) continue;
    out[key] = { ...event, pages: markedPages(template.pages, ref) };
    refreshed.push(key);
  }
  return { events: out, refreshed };
}
