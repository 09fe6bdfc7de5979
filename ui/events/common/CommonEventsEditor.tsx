// The CommonEvents tab: the project's common events beside the form of the selected one. Edits
// go into the YAML document of `YAML/CommonEvents.yaml` in place and are written when the shell
// saves; renames from the pickers are written at once by the name operations.
//
//   <CommonEventsEditor projectPath={path} engineType="vxace" initialCommonEventId={target}
//     onTargetConsumed={clear} onDirtyChange={setDirty} onRegisterSave={register} />
import { useEffect, useEffectEvent, useMemo, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import type { EngineType, CommandListQuery } from "../../foundation/model";
import type { SaveHandler } from "../../foundation/session";
import { CommonEventForm } from "./CommonEventForm";
import { CommonEventList } from "./CommonEventList";
import { filterRows, type PlainItem } from "./commonEventsModel";
import { useCommonEventsFile } from "./useCommonEventsFile";
import { useScreenContext } from "./useScreenContext";

export interface CommonEventsEditorProps {
  projectPath: string;
  engineType: EngineType;
  /** A navigation target: the common event to show (null when there is none). */
  initialCommonEventId: number | null | undefined;
  onTargetConsumed: () => void;
  onDirtyChange: (dirty: boolean) => void;
  onRegisterSave: (save: SaveHandler) => void;
  onSearchCommandList?: (query: CommandListQuery) => void;
}

export function CommonEventsEditor(props: CommonEventsEditorProps) {
  const { projectPath, engineType, initialCommonEventId, onTargetConsumed, onSearchCommandList } = props;
  const { t } = useTranslation();
  const file = useCommonEventsFile({
    projectPath,
    engineType,
    onDirtyChange: props.onDirtyChange,
    onRegisterSave: props.onRegisterSave,
    savedText: () => t("commonEvents.saved"),
    failedText: (error) => t("commonEvents.failedToSave", { error }),
  });
  const context = useScreenContext(file, projectPath, engineType);
  const [filter, setFilter] = useState("");
  const { load, select } = file;

  // A target selects at once; the file is read again unless that would drop unsaved edits.
  const loadedFor = useRef<string | null>(null);
  // Only a new target acts; the file's state is read as it is then.
  const showTarget = useEffectEvent((id: number) => {
    select(id);
    onTargetConsumed();
    if (file.hasUnsavedDocument()) return;
    loadedFor.current = projectPath;
    load(id);
  });
  useEffect(() => {
    if (initialCommonEventId === null || initialCommonEventId === undefined) return;
    showTarget(initialCommonEventId);
  }, [initialCommonEventId]);
  useEffect(() => {
    if (loadedFor.current === projectPath) return;
    loadedFor.current = projectPath;
    load(null);
  }, [projectPath, load]);

  const shown = useMemo(() => filterRows(file.rows, filter), [file.rows, filter]);
  const selected = file.selectedId === null ? undefined : file.rows.find((row) => row.id === file.selectedId);

  return (
    <div className="flex h-full min-h-0" data-testid="common-events-editor">
      <CommonEventList
        rows={shown}
        selectedId={file.selectedId}
        filter={filter}
        onFilterChange={setFilter}
        onSelect={select}
      />
      {selected ? (
        <CommonEventForm
          key={selected.id}
          row={selected}
          context={context}
          status={file.status}
          nameReadOnly={file.isBinaryField(selected.id, "name")}
          onChange={(fields: PlainItem) => file.editItem(selected.id, fields)}
          onSearchCommandList={onSearchCommandList}
        />
      ) : (
        <div className="flex flex-1 flex-col items-center justify-center gap-2 p-6 text-sm text-slate-500">
          {t("database.selectPrompt")}
          {file.status && (
            <span role="status" data-testid="common-events-status">
              {file.status.text}
            </span>
          )}
        </div>
      )}
    </div>
  );
}
