// The workspace's objects for a screen: made once per project, fed with the props that change
// (map files, navigation targets, MapInfos), and plugged into the shell's save and undo.
import { useEffect, useMemo, useRef, useSyncExternalStore } from "react";
import { modalStack } from "../../../foundation/controls";
import { plugIntoShell, type NoticeType, type SaveHandler, type ScreenHistory } from "../../../foundation/session";
import type { EngineType } from "../../../foundation/model";
import { isTypingTarget } from "../../canvas/view/canvasKeys";
import { useMapInfos, type MapInfosHandle } from "../../tree/useMapInfos";
import { createWorkspace, type WorkspaceParts } from "../session/workspace";
import type { WorkspaceState } from "../session/workspaceState";
import type { MapNavigationTarget } from "../session/navigationTarget";

export interface WorkspaceInputs {
  projectPath: string;
  engineType: EngineType;
  mapFiles: readonly string[];
  initialTarget?: MapNavigationTarget | null;
  onTargetConsumed?: () => void;
  /** The map shown changed (none: no map is open). */
  onOpenMapChange?: (mapFile: string | null) => void;
  onDirtyChange: (dirty: boolean) => void;
  onRegisterSave: (save: SaveHandler) => void;
  onNotify: (text: string, type?: NoticeType) => void;
  onRegisterHistory?: (history: ScreenHistory | null) => void;
  /** Called once the tab has drawn the map it opened with (or shows that there is none). */
  onDrawn?: () => void;
}

export interface Workspace extends WorkspaceParts {
  state: WorkspaceState;
  mapInfos: MapInfosHandle;
}

/** Undo and redo from the keys leave dialogs and text fields alone. */
function fromKeys(action: () => void): () => void {
  return () => {
    if (modalStack.length > 0 || isTypingTarget(document.activeElement)) return;
    action();
  };
}

export function useWorkspace(inputs: WorkspaceInputs): Workspace {
  const latest = useRef(inputs);
  latest.current = inputs;
  const { projectPath, engineType } = inputs;
  const parts = useMemo(
    () =>
      createWorkspace({
        projectPath,
        engineType,
        notify: (text, type) => latest.current.onNotify(text, type),
        onDirtyChange: (dirty) => latest.current.onDirtyChange(dirty),
        onTargetConsumed: () => latest.current.onTargetConsumed?.(),
      }),
    [projectPath, engineType],
  );
  const { controller, maps, names } = parts;
  const state = useSyncExternalStore(controller.subscribe, controller.getState);
  const mapInfos = useMapInfos(projectPath);
  names.setMapInfos({ source: mapInfos.source, writeFields: mapInfos.writeFields });

  useEffect(() => {
    void maps.start();
  }, [maps]);

  useEffect(
    () =>
      plugIntoShell(latest.current, controller.save, {
        undo: fromKeys(controller.undo),
        redo: fromKeys(controller.redo),
      }),
    [controller],
  );

  // The target first: the map files then open the target's map rather than the first one.
  useEffect(() => maps.setTarget(inputs.initialTarget ?? null), [maps, inputs.initialTarget]);
  useEffect(() => maps.setMapFiles(inputs.mapFiles), [maps, inputs.mapFiles]);

  const openFile = state.currentFile;
  useEffect(() => latest.current.onOpenMapChange?.(openFile), [openFile]);

  return { ...parts, state, mapInfos };
}
