// The open map's working area: the tileset palette or the event list beside the canvas, with
// every canvas callback going to the workspace.
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { MapCanvas } from "../../canvas/MapCanvas";
import type { Cell } from "../../canvas/view/viewModel";
import { readPassageFlags } from "../../model/passability";
import { tileIdSpace, type TileIdSpace, type TilesetRecord } from "../../model/tileIds";
import { TilesetPalette } from "../../palette/TilesetPalette";
import { defaultTileBlock, type TileBlock } from "../../palette/paletteModel";
import {
  copyEvents,
  createEvent,
  cutEvents,
  deleteEvents,
  moveEvents,
  pasteEvents,
  selectEvent,
  selectEvents,
} from "../session/eventActions";
import type { MapSession } from "../session/mapSession";
import { navigateToTemplate, saveEventIdAsTemplate } from "../session/templateFlows";
import type { WorkspaceParts } from "../session/workspace";
import type { WorkspaceState } from "../session/workspaceState";
import { EventList } from "./EventList";

export interface CanvasAreaProps {
  workspace: WorkspaceParts;
  state: WorkspaceState;
  session: MapSession;
  tileset: TilesetRecord | null;
  /** Opens an event list row: the template's source for an instance, else the editor. */
  onOpenRow: (id: string) => void;
  /** Called once the map is first drawn. */
  onDrawn?: () => void;
}

/** The palette's block, back to the space's first block whenever the map's id space changes. */
function useBlock(space: TileIdSpace): [TileBlock, (block: TileBlock) => void] {
  const [held, setHeld] = useState<{ space: TileIdSpace; block: TileBlock } | null>(null);
  const block = held && held.space === space ? held.block : defaultTileBlock(space);
  return [block, (next) => setHeld({ space, block: next })];
}

export function CanvasArea({ workspace, state, session, tileset, onOpenRow, onDrawn }: CanvasAreaProps) {
  const { controller } = workspace;
  const { t } = useTranslation();
  const { projectPath, engine } = controller;
  const space = tileIdSpace(engine, tileset);
  const [block, setBlock] = useBlock(space);
  const collapsed = state.collapsed;
  const ids = session.selection;
  const act = (work: Promise<unknown>) => void work.catch(() => {});

  return (
    <div className="flex min-h-0 flex-1">
      {!collapsed && state.mode === "tiles" && (
        <div className="w-72 shrink-0 border-r border-slate-200 dark:border-white/10" data-testid="palette-panel">
          <TilesetPalette
            projectPath={projectPath}
            engineType={engine}
            currentTileset={tileset}
            selectedBlock={block}
            onSelectBlock={setBlock}
          />
        </div>
      )}
      {!collapsed && state.mode === "events" && (
        <EventList
          events={session.events}
          selection={ids}
          query={state.eventSearch}
          onQueryChange={(eventSearch) => controller.set({ eventSearch })}
          onSelect={(next, leader) => selectEvents(controller, next, leader)}
          onNewEvent={() => createEvent(controller, null)}
          onOpen={(row) => onOpenRow(row.id)}
          onCopy={(chosen) => copyEvents(controller, chosen)}
          onDelete={(chosen) => act(deleteEvents(controller, chosen))}
        />
      )}
      <div className="min-w-0 flex-1">
        {session.table ? (
          <MapCanvas
            projectPath={projectPath}
            engineType={engine}
            mapData={session.plain}
            tableData={session.table}
            selectedBlock={block}
            currentTileset={tileset}
            tilesetFlags={readPassageFlags(tileset, space)}
            activeMode={state.mode}
            onModeChange={(mode) => controller.setMode(mode)}
            onUpdateLayers={controller.updateLayers}
            onCommitLayers={controller.commitLayers}
            canUndo={session.canUndo}
            canRedo={session.canRedo}
            onUndo={controller.undo}
            onRedo={controller.redo}
            isSidebarCollapsed={collapsed}
            onToggleSidebar={() => controller.toggleCollapsed()}
            onDrawn={onDrawn}
            selectedEventId={ids[0] ?? null}
            selectedEventIds={ids}
            onSelectEvent={(id) => selectEvent(controller, id)}
            onSelectEvents={(next, leader) => selectEvents(controller, next, leader)}
            onEditEvent={(id) => controller.openEditor(id, 0)}
            onCreateEvent={(cell: Cell) => createEvent(controller, cell)}
            onMoveEvent={(id, cell, targetId, mode) => moveEvents(controller, [{ id, ...cell }], targetId, mode)}
            onMoveEvents={(moves, targetId, mode) => moveEvents(controller, moves, targetId, mode)}
            onCopyEvents={(chosen) => copyEvents(controller, chosen)}
            onCutEvents={(chosen) => cutEvents(controller, chosen)}
            onPasteEvents={(cell) => pasteEvents(controller, cell)}
            onDeleteEvent={(id) => act(deleteEvents(controller, [id]))}
            onDeleteEvents={(chosen) => act(deleteEvents(controller, chosen))}
            onOpenTemplatePicker={(cell) => controller.setDialog({ kind: "templates", cell })}
            onNavigateToTemplate={(mapId, eventId) => act(navigateToTemplate(workspace, mapId, eventId))}
            onSaveAsTemplate={(id) => act(saveEventIdAsTemplate(controller, id))}
          />
        ) : (
          <div className="flex h-full items-center justify-center text-sm text-slate-500" data-testid="no-table-data">
            {t("maps.noMapTableData")}
          </div>
        )}
      </div>
    </div>
  );
}
