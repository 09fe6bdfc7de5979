// Small pieces the dialog's panels share: the loading state, headings, tick boxes, and the closing
// of a menu by a press outside it.
import { useEffect } from "react";
import type { ReactNode, RefObject } from "react";
import { useTranslation } from "react-i18next";
import { Loader2 } from "lucide-react";

/** The spinner and "Loading project data..." shown in place of what the index gives. */
export function LoadingState() {
  const { t } = useTranslation();
  return (
    <div
      data-testid="search-loading"
      className="flex flex-1 flex-col items-center justify-center gap-2 text-xs text-slate-500"
    >
      <Loader2 size={20} className="animate-spin text-amber-500" />
      {t("globalSearch.loadingProjectData")}
    </div>
  );
}

export function PanelTitle({ children, action }: { children: ReactNode; action?: ReactNode }) {
  return (
    <div className="mb-1.5 flex items-center justify-between gap-2">
      <h3 className="text-[11px] font-bold tracking-wide text-slate-500 uppercase dark:text-slate-400">{children}</h3>
      {action}
    </div>
  );
}

export function LinkButton({
  onClick,
  children,
  disabled = false,
}: {
  onClick: () => void;
  children: ReactNode;
  disabled?: boolean;
}) {
  return (
    <button
      type="button"
      onClick={onClick}
      disabled={disabled}
      className="text-[11px] font-semibold text-amber-600 hover:underline disabled:opacity-50 dark:text-amber-400"
    >
      {children}
    </button>
  );
}

export function TickBox({
  checked,
  onChange,
  children,
}: {
  checked: boolean;
  onChange: (checked: boolean) => void;
  children: ReactNode;
}) {
  return (
    <label className="flex cursor-pointer items-center gap-2 text-xs text-slate-700 dark:text-slate-200">
      <input
        type="checkbox"
        checked={checked}
        onChange={(event) => onChange(event.target.checked)}
        className="accent-amber-500"
      />
      {children}
    </label>
  );
}

export const MENU_CLASS =
  "absolute z-10 mt-1 max-h-72 overflow-y-auto rounded-md border border-slate-200 bg-white py-1 shadow-xl dark:border-white/10 dark:bg-[#22222e]";

export const MENU_ITEM_CLASS = "flex w-full items-center gap-2 px-3 py-1.5 text-left text-xs hover:bg-amber-500/10";

/** Calls `close` on a mouse press outside `ref` while `open`. */
export function useOutsidePress(ref: RefObject<HTMLElement | null>, open: boolean, close: () => void): void {
  useEffect(() => {
    if (!open) return;
    const onPress = (event: MouseEvent) => {
      if (ref.current && !ref.current.contains(event.target as Node)) close();
    };
    document.addEventListener("mousedown", onPress);
    return () => document.removeEventListener("mousedown", onPress);
  }, [ref, open, close]);
}
