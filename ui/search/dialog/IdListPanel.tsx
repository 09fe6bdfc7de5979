// The Switches and Variables tabs' left column: a search field and the list of ids to pick from.
import { forwardRef, useRef } from "react";
import { useTranslation } from "react-i18next";
import { SearchField, useRowWindow } from "../../foundation/controls";
import { LoadingState, PanelTitle } from "./parts";
import { padId, type IdRow } from "./searchView";

const ROW_HEIGHT = 32;

export interface IdListPanelProps {
  kind: "switches" | "variables";
  query: string;
  /** Nothing without an index: while it loads, or when it could not be loaded. */
  rows: IdRow[] | null;
  loading: boolean;
  selected: number | null;
  onQueryChange: (query: string) => void;
  onSelect: (id: number) => void;
}

const TEXTS = {
  switches: {
    placeholder: "globalSearch.searchSwitchPlaceholder",
    all: "globalSearch.allSwitches",
    none: "globalSearch.noSwitchesFound",
    unnamed: "globalSearch.unnamedSwitch",
  },
  variables: {
    placeholder: "globalSearch.searchVariablePlaceholder",
    all: "globalSearch.allVariables",
    none: "globalSearch.noVariablesFound",
    unnamed: "globalSearch.unnamedVariable",
  },
} as const;

export const IdListPanel = forwardRef<HTMLInputElement, IdListPanelProps>(function IdListPanel(
  { kind, query, rows: shown, loading, selected, onQueryChange, onSelect },
  ref,
) {
  const { t } = useTranslation();
  const rows = shown ?? [];
  const texts = TEXTS[kind];
  const list = useRef<HTMLDivElement>(null);
  const selectedIndex = rows.findIndex((row) => row.id === selected);
  const rowWindow = useRowWindow(rows.length, selectedIndex, list, ROW_HEIGHT);

  return (
    <div className="flex min-h-0 flex-1 flex-col gap-2">
      <SearchField
        ref={ref}
        value={query}
        onChange={onQueryChange}
        placeholder={t(texts.placeholder)}
        clearLabel={t("globalSearch.clearSearch")}
        data-testid={`${kind}-query`}
      />
      {loading ? (
        <LoadingState />
      ) : (
        <>
          <PanelTitle>
            {t(texts.all)} ({rows.length})
          </PanelTitle>
          {rows.length === 0 && <p className="text-xs text-slate-500">{t(texts.none)}</p>}
          <div
            ref={list}
            onScroll={rowWindow.onScroll}
            role="listbox"
            data-testid={`${kind}-list`}
            className="min-h-0 flex-1 overflow-y-auto rounded-md border border-slate-200 dark:border-white/10"
          >
            <div style={{ height: rowWindow.padTop }} />
            {rows.slice(rowWindow.start, rowWindow.end).map((row) => (
              <button
                key={row.id}
                type="button"
                role="option"
                aria-selected={row.id === selected}
                onClick={() => onSelect(row.id)}
                style={{ height: ROW_HEIGHT }}
                className={`flex w-full items-center gap-2 px-2 text-left text-xs ${row.id === selected ? "bg-amber-500/15 text-amber-700 dark:text-amber-300" : "hover:bg-slate-500/10"}`}
              >
                <span className="font-mono text-[11px] text-slate-400">#{padId(row.id, 4)}</span>
                <span className={`truncate ${row.name ? "" : "text-slate-400 italic"}`}>
                  {row.name || t(texts.unnamed, { id: row.id })}
                </span>
              </button>
            ))}
            <div style={{ height: rowWindow.padBottom }} />
          </div>
        </>
      )}
    </div>
  );
});
