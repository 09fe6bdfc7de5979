// The filterable list of common events: filter box, arrow keys, and rows drawn only near the view.
import { memo, useCallback } from "react";
import { useTranslation } from "react-i18next";
import { SearchField, useListKeyboardNav, useRowWindow } from "../../foundation/controls";
import { commandCount, nameOf, padId3, triggerKey, type CommonEventRow } from "./commonEventsModel";

const ROW_HEIGHT = 48;

export interface CommonEventListProps {
  rows: readonly CommonEventRow[];
  selectedId: number | null;
  filter: string;
  onFilterChange: (filter: string) => void;
  onSelect: (id: number) => void;
}

export function CommonEventList({ rows, selectedId, filter, onFilterChange, onSelect }: CommonEventListProps) {
  const { t } = useTranslation();
  const selectedIndex = rows.findIndex((row) => row.id === selectedId);
  const nav = useListKeyboardNav({
    items: rows,
    selectedIndex,
    onSelect: (row) => onSelect(row.id),
    autoFocus: true,
    focusKey: "commonEvents",
  });
  const { focusList } = nav;
  const rowWindow = useRowWindow(rows.length, selectedIndex, nav.containerRef, ROW_HEIGHT);
  const pick = useCallback(
    (id: number) => {
      onSelect(id);
      focusList();
    },
    [onSelect, focusList],
  );

  return (
    <div className="flex w-72 shrink-0 flex-col border-r border-slate-200 dark:border-white/10">
      <div className="border-b border-slate-200 p-2 dark:border-white/10">
        <SearchField
          type="search"
          inputSize="sm"
          value={filter}
          onChange={onFilterChange}
          onKeyDown={nav.handleSearchKeyDown}
          placeholder={t("commonEvents.filterPlaceholder")}
          data-testid="common-events-filter"
        />
      </div>
      <div
        ref={nav.containerRef}
        role="listbox"
        tabIndex={0}
        aria-label={t("commonEvents.title")}
        onKeyDown={nav.handleKeyDown}
        onScroll={rowWindow.onScroll}
        data-testid="common-events-list"
        className="relative min-h-0 flex-1 overflow-y-auto outline-none"
      >
        <div style={{ height: rows.length * ROW_HEIGHT }} />
        {rows.slice(rowWindow.start, rowWindow.end).map((row, offset) => (
          <EventRow
            key={row.id}
            row={row}
            top={(rowWindow.start + offset) * ROW_HEIGHT}
            selected={row.id === selectedId}
            onPick={pick}
          />
        ))}
      </div>
    </div>
  );
}

const EventRow = memo(function EventRow({
  row,
  top,
  selected,
  onPick,
}: {
  row: CommonEventRow;
  top: number;
  selected: boolean;
  onPick: (id: number) => void;
}) {
  const { t } = useTranslation();
  const name = nameOf(row.item);
  return (
    <div
      role="option"
      aria-selected={selected}
      data-testid="common-event-row"
      data-id={row.id}
      onClick={() => onPick(row.id)}
      style={{ top, height: ROW_HEIGHT }}
      className={[
        "absolute inset-x-0 flex cursor-pointer flex-col justify-center gap-0.5 border-b border-slate-100 px-3 dark:border-white/5",
        selected ? "bg-amber-500/10" : "hover:bg-slate-500/5",
      ].join(" ")}
    >
      <div className="flex items-center gap-2 text-xs">
        <span className="font-mono text-[10px] text-slate-400">#{padId3(row.id)}</span>
        <span
          className={`min-w-0 flex-1 truncate font-semibold ${name ? "text-slate-800 dark:text-slate-100" : "text-slate-400 italic"}`}
        >
          {name || t("commonEvents.untitled")}
        </span>
      </div>
      <div className="flex items-center gap-2 text-[10px] text-slate-500">
        <span>{t(`commonEvents.${triggerKey(row.item.trigger)}`)}</span>
        <span className="flex-1" />
        <span className="font-mono">{commandCount(row.item.list)} cmd</span>
      </div>
    </div>
  );
});
