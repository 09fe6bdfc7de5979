// Mounts the event editor for the event and page the workspace opened, afresh for each, with the
// props of the event editor slot.
import { Fragment, useRef } from "react";
import { templateId } from "../../templates/templateMarkers";
import type { RenderEventEditor } from "../eventEditor/eventEditorSlot";
import { saveEditedEvent } from "../session/eventActions";
import { findTemplateCopies, removeTemplateOfEditor, saveAsTemplate } from "../session/templateFlows";
import type { WorkspaceParts } from "../session/workspace";
import type { EditorState } from "../session/workspaceState";
import type { CommandContext, CommandListQuery } from "../../../foundation/model";

export interface EventEditorHostProps {
  workspace: WorkspaceParts;
  editor: EditorState;
  context: CommandContext;
  mapId: number;
  /** Null for a map file that copies another's number: none of its events is a template. */
  ownMapId: number | null;
  render: RenderEventEditor;
  onSearchCommandList?: (query: CommandListQuery) => void;
}

function withMapId(query: CommandListQuery, mapId: number): CommandListQuery {
  const source = typeof query.source === "object" && query.source !== null ? query.source : {};
  return { ...query, source: { ...source, mapId } };
}

export function EventEditorHost({
  workspace,
  editor,
  context,
  mapId,
  ownMapId,
  render,
  onSearchCommandList,
}: EventEditorHostProps) {
  // Each opening mounts a new editor, also for the same event and page.
  const openings = useRef<{ editor: EditorState | null; count: number }>({ editor: null, count: 0 });
  if (openings.current.editor !== editor) openings.current = { editor, count: openings.current.count + 1 };
  const { event, pageIndex } = editor;
  const { controller } = workspace;
  const templates = controller.getState().templates;
  return (
    <Fragment key={`${event.id}:${pageIndex}:${openings.current.count}`}>
      {render({
        event,
        context,
        projectPath: controller.projectPath,
        initialPageIndex: pageIndex,
        mapId,
        isTemplate: ownMapId !== null && templateId(ownMapId, event.id) in templates,
        onSaveEvent: (saved) => saveEditedEvent(controller, { ...saved, id: event.id }),
        onSaveAsTemplate: (name, saved) => saveAsTemplate(controller, saved, name),
        onRemoveTemplate: (sourceMapId, eventId, mode, instances) =>
          removeTemplateOfEditor(workspace, sourceMapId, eventId, mode, instances),
        onFindTemplateInstances: (sourceMapId, eventId) => findTemplateCopies(controller, sourceMapId, eventId),
        onClose: () => controller.closeEditor(),
        onSearchCommandList: onSearchCommandList ? (query) => onSearchCommandList(withMapId(query, mapId)) : undefined,
      })}
    </Fragment>
  );
}
