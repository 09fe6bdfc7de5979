// The workspace's template actions: save an event as a template, place one from the picker,
// delete one, remove one from the event editor, and go to a template's source event. A failed
// write of the templates file is shown, and the templates stay as the file has them.
import { errorText, isKeptOnDisk } from "../../../foundation/host";
import type { MapEvent } from "../../mapEvents/eventTypes";
import { mapSizeOf } from "../../mapEvents/eventTypes";
import {
  deleteTemplateById,
  placeTemplate,
  removeTemplate,
  saveEventAsTemplate,
} from "../../templates/templateActions";
import { findTemplateInstances, type TemplateInstance, type UnlinkMode } from "../../templates/templateInstances";
import { loadTemplates, type EventTemplate } from "../../templates/templatesFile";
import { mapFileOf } from "../model/mapFile";
import { saveEditedEvent } from "./eventActions";
import type { WorkspaceParts } from "./workspace";
import { t, type WorkspaceController } from "./workspaceController";

function reportTemplateError(workspace: WorkspaceController, error: unknown): never {
  const text = errorText(error);
  workspace.notify(t("templates.writeFailed", { error: text }), "error");
  throw text;
}

/** A failed change of the templates; when the user kept another program's file, it is shown instead. */
async function reportTemplateFailure(workspace: WorkspaceController, error: unknown): Promise<never> {
  if (!isKeptOnDisk(error)) reportTemplateError(workspace, error);
  workspace.set({ templates: await loadTemplates(workspace.projectPath) });
  workspace.notify(error.message, "info");
  throw error.message;
}

/** Saves an event of the open map as a template; rejects (after showing why) when it cannot. */
export async function saveAsTemplate(workspace: WorkspaceController, event: MapEvent, name: string): Promise<void> {
  const mapId = workspace.mapId();
  if (mapId === null) reportTemplateError(workspace, t("maps.noOwnMapId"));
  try {
    const templates = await saveEventAsTemplate(workspace.projectPath, mapId, event, name, workspace.engine);
    workspace.set({ templates });
  } catch (error) {
    await reportTemplateFailure(workspace, error);
  }
}

/** The canvas's "Save as Template": named after the event, else EV and its id. */
export function saveEventIdAsTemplate(workspace: WorkspaceController, id: string): Promise<void> {
  const event = workspace.session()?.events[id];
  if (!event) return Promise.resolve();
  const name = typeof event.name === "string" && event.name !== "" ? event.name : `EV${id}`;
  return saveAsTemplate(workspace, { ...event, id: Number(id) }, name);
}

/** Places a template at the picker's cell, stored like an event saved from the editor. */
export function placeTemplateAtPicker(workspace: WorkspaceController, template: EventTemplate): void {
  const session = workspace.session();
  const dialog = workspace.getState().dialog;
  if (!session || dialog?.kind !== "templates") return;
  const map = session.size() ?? mapSizeOf(session.plain);
  const event = placeTemplate(
    template,
    dialog.cell,
    { doc: session.doc, events: session.events, ghostMap: session.ghostMap, map },
    session.engine,
  );
  workspace.set({ dialog: null });
  saveEditedEvent(workspace, event);
}

export async function deleteTemplate(workspace: WorkspaceController, id: string): Promise<void> {
  try {
    workspace.set({ templates: await deleteTemplateById(workspace.projectPath, id) });
  } catch (error) {
    await reportTemplateFailure(workspace, error);
  }
}

/**
 * The copies of a template across the project's maps, the open map counted as it stands: a copy
 * placed since it was saved is one too, and one deleted since is none.
 */
export function findTemplateCopies(
  workspace: WorkspaceController,
  mapId: number,
  eventId: number,
): Promise<TemplateInstance[]> {
  const { currentFile, mapFiles } = workspace.getState();
  const session = workspace.session();
  const open = session && currentFile ? { file: currentFile, events: session.events } : undefined;
  return findTemplateInstances(workspace.projectPath, mapFiles, mapId, eventId, open);
}

/** Removes a template from the event editor: its instances detached or deleted across the maps. */
export async function removeTemplateOfEditor(
  { controller: workspace, maps }: WorkspaceParts,
  mapId: number,
  eventId: number,
  mode: UnlinkMode,
  instances: readonly TemplateInstance[],
): Promise<void> {
  const state = workspace.getState();
  try {
    const templates = await removeTemplate({
      projectPath: workspace.projectPath,
      engine: workspace.engine,
      templates: state.templates,
      mapId,
      eventId,
      mode,
      instances,
      mapFiles: state.mapFiles,
      currentMapFile: state.currentFile ?? undefined,
      saveCurrentMap: state.dirty ? () => workspace.save().then(() => undefined) : undefined,
      reloadCurrentMap: () => maps.reloadCurrent(),
    });
    workspace.set({ templates });
  } catch (error) {
    await reportTemplateFailure(workspace, error);
  } finally {
    // Other maps the unlinking wrote are read again when next opened.
    maps.forgetOtherMaps();
  }
}

/**
 * Opens a template's source event: on the open map at once, else on its map after saving this
 * one (a failed save keeps this map open, reported).
 */
export async function navigateToTemplate(
  { controller: workspace, maps }: WorkspaceParts,
  mapId: number,
  eventId: number,
): Promise<void> {
  const file = mapFileOf(mapId);
  const target = { mapFile: file, eventId, openEditor: true, pageIndex: 0 };
  if (file === workspace.getState().currentFile) {
    maps.setTarget(target);
    return;
  }
  if (workspace.getState().dirty && !(await workspace.saveBeforeLeaving("Auto-save map before navigate failed:")))
    return;
  maps.setTarget(target);
}
