// The event layer's context menu, at the mouse and kept inside the window; the next click
// anywhere else closes it.

import { useEffect, useRef } from "react";
import { useTranslation } from "react-i18next";
import { Check } from "lucide-react";
import type { MenuEntry } from "../eventLayer/eventLayerModel";

export interface EventContextMenuProps {
  x: number;
  y: number;
  entries: readonly MenuEntry[];
  onChoose: (entry: MenuEntry) => void;
  onClose: () => void;
}

const ROW = "flex w-full items-center gap-2 px-3 py-1.5 text-left text-xs hover:bg-slate-100 dark:hover:bg-white/10";

export function EventContextMenu({ x, y, entries, onChoose, onClose }: EventContextMenuProps) {
  const { t } = useTranslation();
  const ref = useRef<HTMLDivElement | null>(null);
  useEffect(() => {
    const outside = (event: MouseEvent) => {
      if (!ref.current?.contains(event.target as Node)) onClose();
    };
    window.addEventListener("mousedown", outside, true);
    return () => window.removeEventListener("mousedown", outside, true);
  }, [onClose]);

  return (
    <div
      ref={ref}
      role="menu"
      data-testid="event-context-menu"
      className="fixed z-50 w-56 rounded-md border border-slate-200 bg-white py-1 text-slate-700 shadow-xl dark:border-slate-700 dark:bg-slate-800 dark:text-slate-200"
      style={{ left: x, top: y }}
      onContextMenu={(event) => event.preventDefault()}
    >
      {entries.map((entry, i) => {
        switch (entry.type) {
          case "header":
            return (
              <div key={i} className="px-3 py-1 text-[10px] font-semibold uppercase tracking-wide text-slate-400">
                {t("mapCanvas.contextMenuEventsOnTile", { count: entry.count })}
              </div>
            );
          case "separator":
            return <div key={i} role="separator" className="my-1 h-px bg-slate-200 dark:bg-slate-700" />;
          case "tileEvent":
            return (
              <button
                key={i}
                type="button"
                role="menuitemradio"
                aria-checked={entry.target}
                className={ROW}
                onClick={() => onChoose(entry)}
              >
                <span className="rounded bg-slate-200 px-1 text-[10px] font-bold dark:bg-slate-700">EV{entry.id}</span>
                <span className="truncate">{entry.name}</span>
                {entry.target && <Check size={12} className="ml-auto" />}
              </button>
            );
          case "action":
            return (
              <button
                key={i}
                type="button"
                role="menuitem"
                className={`${ROW} ${entry.action === "delete" ? "text-red-600 dark:text-red-400" : ""}`}
                onClick={() => onChoose(entry)}
              >
                {t(`mapCanvas.${entry.key}`, entry.values)}
              </button>
            );
        }
      })}
    </div>
  );
}
