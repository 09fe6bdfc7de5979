// The page bar: one button per page, and the page actions (add, copy, paste, reset, delete, find
// matching commands).
import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { ClipboardCopy, ClipboardPaste, FilePlus2, RotateCcw, Search, Trash2 } from "lucide-react";

export interface PageBarProps {
  count: number;
  current: number;
  canPaste: boolean;
  onSelect: (index: number) => void;
  onAdd: () => void;
  onCopy: () => void;
  onPaste: () => void;
  onReset: () => void;
  onDelete: () => void;
  onFindMatching?: () => void;
}

const ICON_BUTTON =
  "rounded-md p-1.5 text-slate-500 hover:bg-slate-500/10 disabled:cursor-not-allowed disabled:opacity-30";

export function PageBar({
  count,
  current,
  canPaste,
  onSelect,
  onAdd,
  onCopy,
  onPaste,
  onReset,
  onDelete,
  onFindMatching,
}: PageBarProps) {
  const { t } = useTranslation();
  const page = current + 1;
  const action = (title: string, icon: ReactNode, onClick: () => void, disabled = false) => (
    <button
      type="button"
      title={title}
      aria-label={title}
      disabled={disabled}
      onClick={onClick}
      className={ICON_BUTTON}
    >
      {icon}
    </button>
  );
  return (
    <div className="flex items-center gap-1 border-b border-slate-200 px-4 py-2 dark:border-white/10">
      <div role="tablist" className="flex min-w-0 flex-1 flex-wrap gap-1">
        {Array.from({ length: count }, (_, index) => (
          <button
            key={index}
            type="button"
            role="tab"
            aria-selected={index === current}
            title={t("eventEditor.pageTitle", { page: index + 1 })}
            onClick={() => onSelect(index)}
            className={`min-w-8 rounded-md px-2 py-1 text-xs font-bold ${index === current ? "bg-amber-500 text-white" : "text-slate-600 hover:bg-slate-500/10 dark:text-slate-300"}`}
          >
            {index + 1}
          </button>
        ))}
      </div>
      {action(t("eventEditor.addNewPage"), <FilePlus2 size={15} />, onAdd)}
      {action(t("eventEditor.copyPage", { page }), <ClipboardCopy size={15} />, onCopy)}
      {action(
        canPaste ? t("eventEditor.pastePage", { page }) : t("eventEditor.noPageCopied"),
        <ClipboardPaste size={15} />,
        onPaste,
        !canPaste,
      )}
      {action(t("eventEditor.resetPage", { page }), <RotateCcw size={15} />, onReset)}
      {action(
        count <= 1 ? t("eventEditor.deletePageDisabled") : t("eventEditor.deletePage", { page }),
        <Trash2 size={15} />,
        onDelete,
        count <= 1,
      )}
      {onFindMatching && action(t("eventEditor.findMatchingCommands"), <Search size={15} />, onFindMatching)}
    </div>
  );
}
