// One row of the data picker: the id, the name (or its rename box), the saved mark and the check.
import { memo, useEffect, useRef } from "react";
import type { MouseEvent, Ref } from "react";
import { useTranslation } from "react-i18next";
import { Check, X } from "lucide-react";
import { handleRenameKey } from "../../foundation/controls";
import { padId, type PickerRow } from "./pickerModel";

const RENAME_FOCUS_DELAY_MS = 30;

export interface PickerRowViewProps {
  row: PickerRow;
  selected: boolean;
  renamable: boolean;
  editing: boolean;
  editText: string;
  saved: boolean;
  error: string | undefined;
  accentClassName: string;
  rowRef?: Ref<HTMLDivElement>;
  onSelect: (row: PickerRow) => void;
  onChoose: (row: PickerRow) => void;
  onStartRename: (row: PickerRow) => void;
  onEditText: (text: string) => void;
  onCommit: () => void;
  onCancel: () => void;
}

// Keeps the focus in the rename box, so that its buttons act before the box's blur commits.
const keepFocus = (event: MouseEvent) => event.preventDefault();

function RenameBox({
  editText,
  onEditText,
  onCommit,
  onCancel,
}: Pick<PickerRowViewProps, "editText" | "onEditText" | "onCommit" | "onCancel">) {
  const { t } = useTranslation();
  const input = useRef<HTMLInputElement>(null);
  useEffect(() => {
    const timer = setTimeout(() => input.current?.focus(), RENAME_FOCUS_DELAY_MS);
    return () => clearTimeout(timer);
  }, []);
  return (
    <span className="flex min-w-0 flex-1 items-center gap-1" onClick={(event) => event.stopPropagation()}>
      <input
        ref={input}
        value={editText}
        placeholder={t("dataPicker.enterNamePlaceholder")}
        onChange={(event) => onEditText(event.target.value)}
        onKeyDown={(event) => handleRenameKey(event, onCommit, onCancel)}
        onBlur={onCommit}
        className="h-7 min-w-0 flex-1 rounded border border-amber-500 bg-white px-2 text-xs text-slate-800 outline-none dark:bg-white/10 dark:text-slate-100"
      />
      <button
        type="button"
        title={t("dataPicker.saveRename")}
        aria-label={t("dataPicker.saveRename")}
        onMouseDown={keepFocus}
        onClick={onCommit}
        className="rounded p-1 text-emerald-600 hover:bg-emerald-500/10"
      >
        <Check size={14} />
      </button>
      <button
        type="button"
        title={t("dataPicker.cancelRename")}
        aria-label={t("dataPicker.cancelRename")}
        onMouseDown={keepFocus}
        onClick={onCancel}
        className="rounded p-1 text-slate-500 hover:bg-slate-500/10"
      >
        <X size={14} />
      </button>
    </span>
  );
}

function PickerRowViewImpl(props: PickerRowViewProps) {
  const { t } = useTranslation();
  const { row, selected, renamable, editing, saved, error, accentClassName } = props;
  const unnamed = renamable ? t("dataPicker.unnamedClick") : t("dataPicker.unnamed");
  const onNameClick = (event: MouseEvent) => {
    if (!renamable) return;
    event.stopPropagation();
    props.onStartRename(row);
  };
  return (
    <div
      ref={props.rowRef}
      role="option"
      aria-selected={selected}
      data-row-id={row.id}
      onClick={() => !editing && props.onSelect(row)}
      onDoubleClick={() => !editing && props.onChoose(row)}
      className={[
        "flex h-9 cursor-pointer items-center gap-3 border-b px-3 text-xs [content-visibility:auto]",
        "border-slate-100 dark:border-white/5",
        selected ? "bg-amber-500/10" : "hover:bg-slate-50 dark:hover:bg-white/5",
      ].join(" ")}
    >
      <span className={`w-12 shrink-0 font-mono font-semibold ${accentClassName}`}>#{padId(row.id)}</span>
      {editing ? (
        <RenameBox
          editText={props.editText}
          onEditText={props.onEditText}
          onCommit={props.onCommit}
          onCancel={props.onCancel}
        />
      ) : (
        <span
          onClick={onNameClick}
          title={renamable ? t("dataPicker.clickToRename") : undefined}
          className={[
            "min-w-0 flex-1 truncate",
            row.name ? "text-slate-800 dark:text-slate-100" : "italic text-slate-400",
            renamable ? "hover:underline" : "",
          ].join(" ")}
        >
          {row.name || unnamed}
        </span>
      )}
      {error !== undefined && (
        <span role="alert" className="max-w-[45%] truncate text-[10px] text-rose-600 dark:text-rose-400" title={error}>
          {t("dataPicker.renameFailed", { error })}
        </span>
      )}
      {saved && <span className="text-[10px] font-semibold text-emerald-600">{t("dataPicker.saved")}</span>}
      {selected && <Check size={14} className="shrink-0 text-amber-600" aria-hidden />}
    </div>
  );
}

export const PickerRowView = memo(PickerRowViewImpl);
