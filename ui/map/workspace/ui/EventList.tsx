// The event list of events mode: search, New Event, the selection bar, one row per event with its
// badge, name and cell, and the buttons to edit (or go to the template's source) and delete.
import { useMemo, type MouseEvent } from "react";
import { useTranslation } from "react-i18next";
import { Copy, ExternalLink, Pencil, Plus, Trash2 } from "lucide-react";
import { SearchField, useListKeyboardNav } from "../../../foundation/controls";
import type { MapEvents } from "../../mapEvents/eventTypes";
import { eventRows, type EventRow } from "../model/eventRows";
import { listSelection, type ListClick } from "../model/selection";

export interface EventListProps {
  events: MapEvents;
  selection: readonly string[];
  /** The search text, kept by the workspace. */
  query: string;
  onQueryChange: (query: string) => void;
  onSelect: (ids: string[], leader: string | null) => void;
  onNewEvent: () => void;
  /** Opens the editor at page 0, or the template's source for an instance. */
  onOpen: (row: EventRow) => void;
  onCopy: (ids: string[]) => void;
  onDelete: (ids: string[]) => void;
}

function clickOf(event: MouseEvent): ListClick {
  if (event.shiftKey) return { kind: "range" };
  if (event.metaKey || event.ctrlKey) return { kind: "toggle" };
  return { kind: "plain" };
}

export function EventList({
  events,
  selection,
  query,
  onQueryChange,
  onSelect,
  onNewEvent,
  onOpen,
  onCopy,
  onDelete,
}: EventListProps) {
  const { t } = useTranslation();
  const rows = useMemo(() => eventRows(events, query), [events, query]);
  const ids = useMemo(() => rows.map((row) => row.id), [rows]);
  const leader = selection[0] ?? null;
  const nav = useListKeyboardNav<EventRow, HTMLUListElement, HTMLLIElement>({
    items: rows,
    selectedIndex: rows.findIndex((row) => row.id === leader),
    onSelect: (row) => onSelect([row.id], row.id),
    onEnter: (row) => onOpen(row),
  });
  const count = Object.keys(events).length;

  const click = (event: MouseEvent, row: EventRow) => {
    const next = listSelection(selection, ids, row.id, clickOf(event));
    onSelect(next, next[0] ?? null);
  };

  return (
    <aside
      data-testid="event-list"
      className="flex w-64 shrink-0 flex-col border-r border-slate-200 bg-slate-50 dark:border-white/10 dark:bg-[#14141c]"
    >
      <div className="flex items-center justify-between px-3 pt-3 pb-1">
        <h3 className="text-xs font-bold">{t("maps.eventsListTitle", { count })}</h3>
        <button
          type="button"
          onClick={onNewEvent}
          className="flex items-center gap-1 rounded bg-amber-500 px-2 py-1 text-[11px] font-bold text-white hover:bg-amber-600"
        >
          <Plus className="size-3" />
          {t("maps.newEvent")}
        </button>
      </div>
      <SearchField
        type="search"
        inputSize="sm"
        className="px-2 py-1"
        value={query}
        onChange={onQueryChange}
        onKeyDown={nav.handleSearchKeyDown}
        placeholder={t("maps.searchEventsPlaceholder")}
      />
      {selection.length > 1 && (
        <div
          data-testid="event-selection-bar"
          className="mx-2 my-1 flex items-center justify-between rounded bg-cyan-500/10 px-2 py-1 text-[11px]"
        >
          <span>{t("maps.selectedCount", { count: selection.length })}</span>
          <span className="flex gap-1">
            <button
              type="button"
              onClick={() => onCopy([...selection])}
              className="flex items-center gap-1 rounded px-1.5 py-0.5 hover:bg-white/10"
            >
              <Copy className="size-3" />
              {t("maps.copyEvents")}
            </button>
            <button
              type="button"
              onClick={() => onDelete([...selection])}
              className="flex items-center gap-1 rounded px-1.5 py-0.5 text-red-500 hover:bg-white/10"
            >
              <Trash2 className="size-3" />
              {t("maps.deleteEvents")}
            </button>
          </span>
        </div>
      )}
      <ul
        ref={nav.containerRef}
        tabIndex={0}
        onKeyDown={nav.handleKeyDown}
        role="listbox"
        aria-multiselectable
        className="min-h-0 flex-1 overflow-y-auto px-1 pb-2 outline-none"
      >
        {rows.length === 0 && (
          <li className="px-3 py-4 text-center text-xs text-slate-500">{t("maps.noEventsFound")}</li>
        )}
        {rows.map((row) => {
          const selected = selection.includes(row.id);
          return (
            <li
              key={row.id}
              ref={row.id === leader ? nav.activeItemRef : undefined}
              role="option"
              aria-selected={selected}
              data-event-id={row.id}
              onClick={(event) => click(event, row)}
              onDoubleClick={() => onOpen(row)}
              className={[
                "group flex cursor-default items-center gap-2 rounded px-2 py-1 text-xs",
                selected
                  ? "bg-cyan-500/15 text-cyan-900 dark:text-cyan-100"
                  : "hover:bg-slate-200/60 dark:hover:bg-white/5",
              ].join(" ")}
            >
              <span
                className={[
                  "shrink-0 rounded px-1 font-mono text-[10px]",
                  row.ref ? "bg-purple-500/20 text-purple-700 dark:text-purple-300" : "bg-slate-500/15",
                ].join(" ")}
              >
                {row.ref ? `Ref${row.ref.mapId},${row.ref.eventId}` : `EV${row.id}`}
              </span>
              <span className="min-w-0 flex-1 truncate">{row.name || t("maps.unnamedEvent")}</span>
              <span className="shrink-0 font-mono text-[10px] text-slate-500">
                ({row.x}, {row.y})
              </span>
              <RowButtons row={row} onOpen={onOpen} onDelete={() => onDelete([row.id])} />
            </li>
          );
        })}
      </ul>
    </aside>
  );
}

function RowButtons({
  row,
  onOpen,
  onDelete,
}: {
  row: EventRow;
  onOpen: (row: EventRow) => void;
  onDelete: () => void;
}) {
  const { t } = useTranslation();
  const openTitle = row.ref
    ? t("templates.goToTemplateTooltip", { mapId: row.ref.mapId, eventId: row.ref.eventId })
    : t("maps.editEventTooltip");
  const stop = (action: () => void) => (event: MouseEvent) => {
    event.stopPropagation();
    action();
  };
  return (
    <span className="flex shrink-0 gap-0.5 opacity-60 group-hover:opacity-100">
      <button
        type="button"
        title={openTitle}
        aria-label={openTitle}
        onClick={stop(() => onOpen(row))}
        className="rounded p-0.5 hover:bg-white/10"
      >
        {row.ref ? <ExternalLink className="size-3" /> : <Pencil className="size-3" />}
      </button>
      <button
        type="button"
        title={t("maps.deleteEventTooltip")}
        aria-label={t("maps.deleteEventTooltip")}
        onClick={stop(onDelete)}
        className="rounded p-0.5 text-red-500 hover:bg-white/10"
      >
        <Trash2 className="size-3" />
      </button>
    </span>
  );
}
