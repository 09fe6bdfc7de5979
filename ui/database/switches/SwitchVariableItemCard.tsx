// One switch or variable: its id and name, renamed inline, with its search button.
import { useEffect, useRef } from "react";
import type { KeyboardEvent, ReactNode, Ref } from "react";
import { useTranslation } from "react-i18next";
import { Check, Pencil, Search, X } from "lucide-react";
import { handleRenameKey } from "../../foundation/controls";
import { isNamed, padNameId } from "./nameRows";
import type { NameRow } from "./nameRows";

export interface SwitchVariableItemCardProps {
  row: NameRow;
  selected: boolean;
  saved: boolean;
  /** The text being typed while this row is renamed, else undefined. */
  editText: string | undefined;
  onSelect: () => void;
  onStartRename: () => void;
  onEditText: (text: string) => void;
  onCommit: () => void;
  onCancel: () => void;
  onFindUsages?: () => void;
  itemRef?: Ref<HTMLDivElement>;
}

const FOCUS_DELAY_MS = 10;

// A row's small icon button: it acts without selecting the row, and a press keeps the focus where
// it is, so that an open rename is not committed by leaving its field first.
function RowButton({
  title,
  onClick,
  tone = "text-slate-500 hover:bg-slate-200 dark:hover:bg-white/10",
  children,
}: {
  title: string;
  onClick: () => void;
  tone?: string;
  children: ReactNode;
}) {
  return (
    <button
      type="button"
      tabIndex={-1}
      title={title}
      aria-label={title}
      onMouseDown={(event) => event.preventDefault()}
      onClick={(event) => {
        event.stopPropagation();
        onClick();
      }}
      className={`rounded p-1 ${tone}`}
    >
      {children}
    </button>
  );
}

export function SwitchVariableItemCard({
  row,
  selected,
  saved,
  editText,
  onSelect,
  onStartRename,
  onEditText,
  onCommit,
  onCancel,
  onFindUsages,
  itemRef,
}: SwitchVariableItemCardProps) {
  const { t } = useTranslation();
  const input = useRef<HTMLInputElement>(null);
  const editing = editText !== undefined;

  useEffect(() => {
    if (!editing) return;
    const timer = setTimeout(() => {
      input.current?.focus();
      input.current?.select();
    }, FOCUS_DELAY_MS);
    return () => clearTimeout(timer);
  }, [editing]);

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    // Typing in the box moves nothing in the list around it.
    if (handleRenameKey(event, onCommit, onCancel)) event.stopPropagation();
  };

  return (
    <div
      ref={itemRef}
      role="option"
      aria-selected={selected}
      data-row-id={row.id}
      onClick={() => !editing && onSelect()}
      onDoubleClick={() => !editing && onStartRename()}
      className={[
        "flex items-center gap-3 rounded-md border px-3 py-1.5 text-xs",
        selected
          ? "border-amber-500/40 bg-amber-500/10"
          : "border-transparent hover:bg-slate-100 dark:hover:bg-white/5",
      ].join(" ")}
    >
      <span className="w-12 shrink-0 font-mono text-slate-500">#{padNameId(row.id)}</span>
      {editing ? (
        <span className="flex min-w-0 flex-1 items-center gap-1">
          <input
            ref={input}
            value={editText}
            placeholder={t("switchesVariables.renameInputPlaceholder")}
            onChange={(event) => onEditText(event.target.value)}
            onKeyDown={onKeyDown}
            onBlur={onCommit}
            onClick={(event) => event.stopPropagation()}
            spellCheck={false}
            className="h-7 min-w-0 flex-1 rounded border border-amber-500 bg-white px-2 outline-none dark:bg-white/5"
          />
          <RowButton
            title={t("switchesVariables.saveRename")}
            onClick={onCommit}
            tone="text-emerald-600 hover:bg-emerald-500/10"
          >
            <Check className="size-3.5" />
          </RowButton>
          <RowButton title={t("switchesVariables.cancelRename")} onClick={onCancel}>
            <X className="size-3.5" />
          </RowButton>
        </span>
      ) : (
        <button
          type="button"
          tabIndex={-1}
          title={t("switchesVariables.renameTooltip")}
          onClick={(event) => {
            event.stopPropagation();
            onStartRename();
          }}
          className={`min-w-0 flex-1 truncate text-left ${isNamed(row) ? "font-semibold" : "text-slate-400 italic"}`}
        >
          {isNamed(row) ? row.name : t("switchesVariables.unnamed")}
        </button>
      )}
      {saved && (
        <span className="flex items-center gap-1 text-emerald-600">
          <Check className="size-3" />
          {t("switchesVariables.saved")}
        </span>
      )}
      {!editing && (
        <RowButton title={t("switchesVariables.renameTooltip")} onClick={onStartRename}>
          <Pencil className="size-3.5" />
        </RowButton>
      )}
      {onFindUsages && (
        <RowButton title={t("switchesVariables.findUsages")} onClick={onFindUsages}>
          <Search className="size-3.5" />
        </RowButton>
      )}
    </div>
  );
}
