// The template button of the event editor: saving the event as a template under a name, and
// removing its template, first looking for the copies placed from it (as the workspace knows
// them, when it says). The event counts as a
// template only once the workspace has written the change.
import { useCallback, useState } from "react";
import { findTemplateInstances, type MapEvent, type TemplateInstance, type UnlinkMode } from "../../map";
import { defaultTemplateName, deepCopy } from "./eventEditorModel";
import type { CommandContext } from "../../foundation/model";

export interface EventTemplateOptions {
  event: MapEvent;
  context: CommandContext;
  mapId: number | undefined;
  isTemplate: boolean;
  /** May reject when the templates file cannot be written; the event then stays no template. */
  onSaveAsTemplate?: (name: string, event: MapEvent) => void | Promise<void>;
  onRemoveTemplate?: (
    mapId: number,
    eventId: number,
    mode: UnlinkMode,
    instances: readonly TemplateInstance[],
  ) => void | Promise<void>;
  /** The template's copies as the workspace knows them (its open map unsaved too); else the files'. */
  onFindTemplateInstances?: (mapId: number, eventId: number) => Promise<readonly TemplateInstance[]>;
}

export type TemplateDialog =
  | { kind: "none" }
  | { kind: "name"; name: string }
  | { kind: "removal"; instances: readonly TemplateInstance[]; mode: UnlinkMode };

export interface EventTemplate {
  isTemplate: boolean;
  busy: boolean;
  dialog: TemplateDialog;
  setDialog: (dialog: TemplateDialog) => void;
  /** The template button. */
  toggle: () => Promise<void>;
  saveNamed: () => Promise<void>;
  proceedRemoval: () => Promise<void>;
}

export function useEventTemplate({
  event,
  context,
  mapId,
  isTemplate: initial,
  onSaveAsTemplate,
  onRemoveTemplate,
  onFindTemplateInstances,
}: EventTemplateOptions): EventTemplate {
  const [isTemplate, setIsTemplate] = useState(initial);
  const [busy, setBusy] = useState(false);
  const [dialog, setDialog] = useState<TemplateDialog>({ kind: "none" });

  const remove = useCallback(
    async (mode: UnlinkMode, instances: readonly TemplateInstance[]) => {
      if (onRemoveTemplate && mapId) await onRemoveTemplate(mapId, event.id, mode, instances);
      setIsTemplate(false);
    },
    [onRemoveTemplate, mapId, event.id],
  );

  const toggle = useCallback(async () => {
    if (!isTemplate) {
      setDialog({ kind: "name", name: defaultTemplateName(event, mapId) });
      return;
    }
    setBusy(true);
    try {
      const instances = onFindTemplateInstances
        ? await onFindTemplateInstances(mapId ?? 0, event.id)
        : await findTemplateInstances(context.projectPath ?? "", context.mapFiles ?? [], mapId ?? 0, event.id);
      if (instances.length === 0) await remove("detach", []);
      else setDialog({ kind: "removal", instances, mode: "detach" });
    } catch (error) {
      // The workspace has shown why; the event stays a template.
      console.error("Failed to remove the event template:", error);
    } finally {
      setBusy(false);
    }
  }, [isTemplate, event, mapId, context.projectPath, context.mapFiles, remove, onFindTemplateInstances]);

  const saveNamed = useCallback(async () => {
    if (dialog.kind !== "name") return;
    const name = dialog.name.trim() || defaultTemplateName(event, undefined);
    setDialog({ kind: "none" });
    try {
      await onSaveAsTemplate?.(name, deepCopy(event));
      setIsTemplate(true);
    } catch (error) {
      console.error("Failed to save the event template:", error);
    }
  }, [dialog, event, onSaveAsTemplate]);

  const proceedRemoval = useCallback(async () => {
    if (dialog.kind !== "removal") return;
    setBusy(true);
    try {
      await remove(dialog.mode, dialog.instances);
      setDialog({ kind: "none" });
    } catch (error) {
      console.error("Failed to remove the event template:", error);
      setDialog({ kind: "none" });
    } finally {
      setBusy(false);
    }
  }, [dialog, remove]);

  return { isTemplate, busy, dialog, setDialog, toggle, saveNamed, proceedRemoval };
}
