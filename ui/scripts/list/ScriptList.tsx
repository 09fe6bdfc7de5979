// The list of script files beside the code editor: a filter, the switch for the empty separator
// scripts, and one row per visible script, with keyboard navigation.
import { useMemo, useState } from "react";
import { useTranslation } from "react-i18next";
import { Eye, EyeOff, FileCode2 } from "lucide-react";
import { SearchField, useListKeyboardNav } from "../../foundation/controls";
import type { ScriptFileEntry } from "../../foundation/host";
import { scriptTitle, visibleScripts } from "./scriptList";

export interface ScriptListProps {
  scripts: ScriptFileEntry[];
  selected: string | null;
  onChoose: (filename: string) => void;
}

export function ScriptList({ scripts, selected, onChoose }: ScriptListProps) {
  const { t } = useTranslation();
  const [filter, setFilter] = useState("");
  const [hideSeparators, setHideSeparators] = useState(true);
  const visible = useMemo(() => visibleScripts(scripts, hideSeparators, filter), [scripts, hideSeparators, filter]);
  const separatorCount = scripts.filter((entry) => entry.is_empty).length;

  const nav = useListKeyboardNav<ScriptFileEntry, HTMLUListElement, HTMLLIElement>({
    items: visible,
    selectedIndex: visible.findIndex((entry) => entry.filename === selected),
    onSelect: (entry) => onChoose(entry.filename),
    autoFocus: true,
    focusKey: "scripts",
  });

  return (
    <aside className="flex w-72 shrink-0 flex-col border-r border-slate-200 dark:border-white/10">
      <div className="flex items-center gap-1.5 border-b border-slate-200 p-2 dark:border-white/10">
        <SearchField
          inputSize="sm"
          className="min-w-0 flex-1"
          value={filter}
          onChange={setFilter}
          onKeyDown={nav.handleSearchKeyDown}
          placeholder={t("scripts.filterPlaceholder")}
        />
        {separatorCount > 0 && (
          <button
            type="button"
            data-testid="separator-toggle"
            onClick={() => setHideSeparators((hide) => !hide)}
            title={
              hideSeparators
                ? t("scripts.showSeparatorsTooltip", { count: separatorCount })
                : t("scripts.hideSeparatorsTooltip")
            }
            className="rounded p-1.5 text-slate-500 hover:bg-slate-200 dark:hover:bg-white/10"
          >
            {hideSeparators ? <EyeOff className="h-4 w-4" /> : <Eye className="h-4 w-4" />}
          </button>
        )}
      </div>
      <ul
        ref={nav.containerRef}
        tabIndex={0}
        onKeyDown={nav.handleKeyDown}
        role="listbox"
        className="min-h-0 flex-1 overflow-y-auto py-1 focus:outline-none"
      >
        {visible.map((entry, index) => {
          const active = entry.filename === selected;
          return (
            <li
              key={entry.filename}
              ref={active ? nav.activeItemRef : undefined}
              role="option"
              aria-selected={active}
              onClick={() => {
                onChoose(entry.filename);
                nav.focusList();
              }}
              className={`relative flex cursor-pointer items-center gap-2 px-3 py-1.5 text-xs ${
                active
                  ? "bg-amber-500/15 text-amber-700 dark:text-amber-300"
                  : "hover:bg-slate-100 dark:hover:bg-white/5"
              } ${entry.is_empty ? "italic opacity-60" : ""}`}
            >
              {active && <span className="absolute inset-y-0 left-0 w-0.5 bg-amber-500" />}
              <FileCode2 className="h-3.5 w-3.5 shrink-0" />
              <span className="min-w-0 flex-1 truncate">{scriptTitle(entry.filename)}</span>
              {entry.is_empty ? (
                <span className="rounded bg-slate-200 px-1 text-[9px] dark:bg-white/10">
                  {t("scripts.separatorBadge")}
                </span>
              ) : (
                <span className="font-mono text-[10px] text-slate-400">#{index + 1}</span>
              )}
            </li>
          );
        })}
      </ul>
    </aside>
  );
}
