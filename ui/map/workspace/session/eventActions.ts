// What the canvas, the event list and the event editor do to the open map's events. Each change
// is one undo step of the open map and marks it unsaved.
import { askYesNo } from "../../../foundation/host";
import type { Cell } from "../../canvas/view/viewModel";
import { copyEventsToClipboard, getEventClipboard, pasteEventsIntoMap } from "../../mapEvents/clipboard";
import { defaultEventPage } from "../../mapEvents/defaultPage";
import { deleteEventsFromDocument, nextFreeEventId, putEventInDocument } from "../../mapEvents/eventDocument";
import type { EventMove, MoveMode } from "../../mapEvents/eventMoves";
import { moveMapEvents } from "../../mapEvents/eventMoves";
import type { MapEvent } from "../../mapEvents/eventTypes";
import { defaultEventName } from "../../mapEvents/eventTypes";
import { mapIdOfFile } from "../../tree/mapTree";
import { engineName } from "../model/engineNames";
import { selectionAfterDelete, withLeader } from "../model/selection";
import { t, type WorkspaceController } from "./workspaceController";

export function selectEvents(workspace: WorkspaceController, ids: readonly string[], leader: string | null): void {
  const session = workspace.session();
  if (!session) return;
  session.select(withLeader(ids, leader ?? ids[0] ?? null));
  workspace.touch();
}

export function selectEvent(workspace: WorkspaceController, id: string | null): void {
  selectEvents(workspace, id === null ? [] : [id], id);
}

/** Stores an event handed back by the event editor; a new event joins the map here. */
export function saveEditedEvent(workspace: WorkspaceController, event: MapEvent): void {
  const session = workspace.session();
  if (!session) return;
  const id = String(event.id);
  session.changeEvents(
    [id],
    () => {
      session.events[id] = event;
      putEventInDocument(session.doc, event, { engine: session.engine });
      return [id];
    },
    () => [id],
  );
  workspace.set({ editor: null });
  workspace.changed();
}

export function moveEvents(
  workspace: WorkspaceController,
  moves: readonly EventMove[],
  targetId: string | null,
  mode: MoveMode,
): void {
  const session = workspace.session();
  if (!session || moves.length === 0) return;
  const ids = [...moves.map((move) => String(move.id)), ...(targetId === null ? [] : [targetId])];
  const done = session.changeEvents(ids, () =>
    moveMapEvents(session.plain, session.doc, moves, targetId, mode, { engine: session.engine }) ? [] : false,
  );
  if (done) workspace.changed();
}

/** A new event at a cell (else 0, 0), held back until the event editor saves it. */
export function createEvent(workspace: WorkspaceController, cell: Cell | null): void {
  const session = workspace.session();
  if (!session) return;
  const id = nextFreeEventId(session.doc, session.events, session.ghostMap);
  const event: MapEvent = {
    id,
    name: defaultEventName(id),
    x: cell?.x ?? 0,
    y: cell?.y ?? 0,
    pages: [defaultEventPage(session.engine)],
  };
  workspace.openNewEvent(event);
}

function deleteQuestion(workspace: WorkspaceController, ids: readonly string[]): string {
  if (ids.length > 1) return t("maps.deleteEventsConfirm", { count: ids.length });
  const event = workspace.session()?.events[ids[0]];
  const name = typeof event?.name === "string" && event.name !== "" ? event.name : t("maps.unnamedEvent");
  return t("maps.deleteEventConfirm", { id: ids[0], name });
}

/** Deletes events (with their ghosts) after asking; `ask` false deletes at once (cut). */
export async function deleteEvents(workspace: WorkspaceController, ids: readonly string[], ask = true): Promise<void> {
  const session = workspace.session();
  const existing = ids.filter((id) => session?.events[id]);
  if (!session || existing.length === 0) return;
  if (ask && !(await askYesNo(deleteQuestion(workspace, existing)))) return;
  if (workspace.session() !== session) return;
  session.changeEvents(
    existing,
    () => {
      for (const id of existing) delete session.events[id];
      session.ghostMap = deleteEventsFromDocument(session.doc, existing.map(Number), session.ghostMap);
      return [];
    },
    () => selectionAfterDelete(session.selection, session.events),
  );
  workspace.changed();
}

function mapIdForClipboard(workspace: WorkspaceController, file: string): number {
  return workspace.mapId() ?? mapIdOfFile(file);
}

export function copyEvents(workspace: WorkspaceController, ids?: readonly string[]): void {
  const session = workspace.session();
  if (!session) return;
  const chosen = ids && ids.length > 0 ? ids : session.selection;
  const events = chosen.map((id) => session.events[id]).filter((event): event is MapEvent => !!event);
  copyEventsToClipboard(events, session.file, mapIdForClipboard(workspace, session.file), session.engine);
}

export function cutEvents(workspace: WorkspaceController, ids?: readonly string[]): void {
  const session = workspace.session();
  if (!session) return;
  const chosen = ids && ids.length > 0 ? [...ids] : [...session.selection];
  copyEvents(workspace, chosen);
  void deleteEvents(workspace, chosen, false);
}

export function pasteEvents(workspace: WorkspaceController, cell: Cell | null): void {
  const session = workspace.session();
  const clipboard = getEventClipboard();
  if (!session || !clipboard) return;
  const sameMap = clipboard.sourceMapFile === session.file;
  let refused: string | null = null;
  const done = session.changeEvents(
    [],
    () => {
      const result = pasteEventsIntoMap(session.plain, session.doc, clipboard, cell, sameMap, {
        engine: session.engine,
        ghostMap: session.ghostMap,
      });
      if (!result.ok) {
        refused = t("maps.pasteOtherEngine", {
          type: engineName(result.sourceEngine),
          target: engineName(session.engine),
        });
        return false;
      }
      return result.events.length > 0 ? result.events.map((event) => String(event.id)) : false;
    },
    (added) => added,
  );
  if (refused) workspace.notify(refused, "error");
  if (done) workspace.changed();
}
