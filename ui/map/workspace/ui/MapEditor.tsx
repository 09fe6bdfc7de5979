// The Maps tab: the map tree, the open map's header, the palette or event list beside the
// canvas, and the event editor, template picker and properties dialog over them.
import { useEffect, useMemo, type KeyboardEvent, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { modalStack } from "../../../foundation/controls";
import type { CommandListQuery } from "../../../foundation/model";
import { isTypingTarget } from "../../canvas/view/canvasKeys";
import { MapPropertiesDialog } from "../../properties/MapPropertiesDialog";
import { TemplatePicker } from "../../templates/TemplatePicker";
import { getTemplateRef } from "../../templates/templateMarkers";
import { MapTreePanel } from "../../tree/MapTreePanel";
import { mapIdOfFile } from "../../tree/mapTree";
import { useMapTree } from "../../tree/useMapTree";
import { EventEditorPlaceholder } from "../eventEditor/EventEditorPlaceholder";
import type { RenderEventEditor } from "../eventEditor/eventEditorSlot";
import { mapTileset } from "../model/mapTileset";
import { deleteTemplate, navigateToTemplate, placeTemplateAtPicker } from "../session/templateFlows";
import { applyMapProperties } from "../session/propertiesSave";
import { withPendingNames } from "../session/mapNames";
import { CanvasArea } from "./CanvasArea";
import { EventEditorHost } from "./EventEditorHost";
import { MapHeader } from "./MapHeader";
import { MapProgressBar } from "./MapProgressBar";
import { useCommandContext } from "./useCommandContext";
import { useWorkspace, type WorkspaceInputs } from "./useWorkspace";

export interface MapEditorProps extends WorkspaceInputs {
  onSearchCommandList?: (query: CommandListQuery) => void;
  onSearchInMap?: (mapFile: string, mapId: number) => void;
  /** The event editor; a placeholder stands in its place without one. */
  renderEventEditor?: RenderEventEditor;
}

function textOf(value: unknown): string | null {
  return typeof value === "string" && value.trim() !== "" ? value : null;
}

const renderPlaceholder: RenderEventEditor = (props) => <EventEditorPlaceholder {...props} />;

// Keys of the shell's undo stay with a text field while it has the focus.
function keepFieldUndo(event: KeyboardEvent): void {
  const chord = (event.metaKey || event.ctrlKey) && ["z", "y"].includes(event.key.toLowerCase());
  if (chord && isTypingTarget(event.target)) event.stopPropagation();
}

export function MapEditor(props: MapEditorProps) {
  const { t } = useTranslation();
  const workspace = useWorkspace(props);
  const { controller, maps, names, state, mapInfos } = workspace;
  const infosPlain = mapInfos.source.plain;
  const shownMapInfos = useMemo(
    () => withPendingNames(infosPlain, state.pendingNames),
    [infosPlain, state.pendingNames],
  );
  const context = useCommandContext(props.projectPath, props.engineType, state.mapFiles, shownMapInfos);
  const session = controller.session();
  // The session stays while its plain copy is replaced on every change.
  const mapPlain = session?.plain ?? null;
  const tileset = useMemo(
    () => (mapPlain ? mapTileset(mapPlain, state.tilesets, props.engineType) : null),
    [mapPlain, state.tilesets, props.engineType],
  );
  const mapId = controller.mapId();
  // Without a canvas to draw, what the tab shows is drawn at once.
  const { onDrawn } = props;
  const status = state.status.kind;
  const drawsNoMap =
    (status === "none" && props.mapFiles.length === 0) || status === "failed" || (!!session && !session.table);
  useEffect(() => {
    if (drawsNoMap) onDrawn?.();
  }, [drawsNoMap, onDrawn]);
  const notifyFailure = (work: Promise<void>) => void work.catch((error) => names.reportMapInfosFailure(error));

  const tree = useMapTree({
    mapFiles: state.mapFiles,
    mapInfos: shownMapInfos,
    selectedMap: state.currentFile,
    onSelectMap: (file) => void maps.selectMap(file),
    onToggleFold: (id) => notifyFailure(mapInfos.toggleFold(id)),
    onReparentMap: (id, parentId) => notifyFailure(mapInfos.reparent(id, parentId)),
    isCollapsed: state.collapsed && session !== null,
  });

  useEffect(() => {
    const onKey = (event: globalThis.KeyboardEvent) => {
      if (event.key !== "Tab" || event.defaultPrevented || event.metaKey || event.ctrlKey || event.altKey) return;
      if (!controller.session() || modalStack.length > 0 || isTypingTarget(document.activeElement)) return;
      if (document.activeElement instanceof HTMLSelectElement || document.activeElement?.closest("[role=listbox]"))
        return;
      event.preventDefault();
      controller.setMode(controller.getState().mode === "tiles" ? "events" : "tiles");
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [controller]);

  const openRow = (id: string) => {
    const ref = session ? getTemplateRef(session.events[id]) : undefined;
    if (ref) void navigateToTemplate(workspace, ref.mapId, ref.eventId);
    else controller.openEditor(id, 0);
  };

  return (
    <div className="flex h-full min-h-0" data-testid="map-editor" onKeyDown={keepFieldUndo}>
      <MapTreePanel {...tree} />
      <main className="relative flex min-w-0 flex-1 flex-col">
        {state.status.kind === "none" && <Centered>{t("maps.selectMapPrompt")}</Centered>}
        {state.status.kind === "loading" && (
          <Centered>
            <div className="flex flex-col items-center gap-3">
              <span>{t("maps.loadingMap")}</span>
              {state.progress && <MapProgressBar progress={state.progress} />}
            </div>
          </Centered>
        )}
        {state.status.kind === "failed" && (
          <Centered testId="map-load-failed">
            {t("maps.loadFailed", { file: state.status.file, error: state.status.error })}
          </Centered>
        )}
        {session && (
          <>
            <MapHeader
              name={names.mapName()}
              canRename={mapId !== null}
              onRename={(name) => names.renameMap(name)}
              dirty={state.dirty}
              onOpenProperties={() => controller.setDialog({ kind: "properties" })}
              onSearchInMap={
                props.onSearchInMap ? () => props.onSearchInMap?.(session.file, mapIdOfFile(session.file)) : undefined
              }
              parallaxName={textOf(session.plain.parallax_name)}
              bgmName={textOf((session.plain.bgm as { name?: unknown } | undefined)?.name)}
              mode={state.mode}
              onModeChange={(mode) => controller.setMode(mode)}
              eventCount={Object.keys(session.events).length}
            />
            <CanvasArea
              workspace={workspace}
              state={state}
              session={session}
              tileset={tileset}
              onOpenRow={openRow}
              onDrawn={onDrawn}
            />
            {state.progress && (
              <div className="pointer-events-none absolute bottom-4 right-4 z-20">
                <MapProgressBar progress={state.progress} />
              </div>
            )}
          </>
        )}
      </main>
      {session && state.editor && (
        <EventEditorHost
          workspace={workspace}
          editor={state.editor}
          context={context}
          mapId={mapId ?? mapIdOfFile(session.file)}
          ownMapId={mapId}
          render={props.renderEventEditor ?? renderPlaceholder}
          onSearchCommandList={props.onSearchCommandList}
        />
      )}
      {session && (
        <TemplatePicker
          isOpen={state.dialog?.kind === "templates"}
          templates={state.templates}
          targetCoords={state.dialog?.kind === "templates" ? state.dialog.cell : null}
          onSelectTemplate={(template) => placeTemplateAtPicker(controller, template)}
          onDeleteTemplate={(id) => void deleteTemplate(controller, id).catch(() => {})}
          onClose={() => controller.setDialog(null)}
        />
      )}
      {session && state.dialog?.kind === "properties" && (
        <MapPropertiesDialog
          isOpen
          onClose={() => controller.setDialog(null)}
          projectPath={props.projectPath}
          mapId={mapId ?? mapIdOfFile(session.file)}
          mapName={names.mapName()}
          mapData={session.plain}
          tilesets={state.tilesets}
          engineType={props.engineType}
          mapInfos={shownMapInfos}
          mapList={context.maps}
          onSave={(values) => applyMapProperties(workspace, values)}
        />
      )}
    </div>
  );
}

function Centered({ children, testId }: { children: ReactNode; testId?: string }) {
  return (
    <div
      className="flex flex-1 items-center justify-center p-6 text-center text-sm text-slate-500"
      data-testid={testId}
    >
      {children}
    </div>
  );
}
