// The filterable item list: filter box, undo and redo, and a list that draws only the rows in view.
import { useCallback } from "react";
import { useTranslation } from "react-i18next";
import { Redo2, Undo2 } from "lucide-react";
import { SearchField, useListKeyboardNav, useRowWindow } from "../../foundation/controls";
import type { EngineType } from "../../foundation/model";
import { tabNameKey } from "../model/itemList";
import { ItemRow, ROW_HEIGHT, type RowView } from "./ItemRow";
import type { DatabaseTab } from "../model/databaseTabs";

export interface ItemListProps {
  type: DatabaseTab;
  rows: readonly RowView[];
  /** Place of the selected row among `rows`, or -1. */
  selectedRow: number;
  filter: string;
  onFilterChange: (filter: string) => void;
  onSelect: (itemIndex: number) => void;
  iconSetBase64: string;
  projectPath: string;
  engineType: EngineType;
  canUndo: boolean;
  canRedo: boolean;
  onUndo?: () => void;
  onRedo?: () => void;
}

export function ItemList(props: ItemListProps) {
  const { t } = useTranslation();
  const { rows, selectedRow, onSelect } = props;
  const nav = useListKeyboardNav({
    items: rows,
    selectedIndex: selectedRow,
    onSelect: (row) => onSelect(row.index),
    autoFocus: true,
    focusKey: props.type,
  });
  const { containerRef: listRef, focusList } = nav;

  const rowWindow = useRowWindow(rows.length, selectedRow, listRef, ROW_HEIGHT);

  const pick = useCallback(
    (itemIndex: number) => {
      onSelect(itemIndex);
      focusList();
    },
    [onSelect, focusList],
  );

  const first = rowWindow.start;
  const visible = rows.slice(first, rowWindow.end);
  const button =
    "rounded-md p-1.5 text-slate-500 hover:bg-slate-100 disabled:opacity-30 disabled:hover:bg-transparent dark:hover:bg-white/10";

  return (
    <div className="flex w-72 shrink-0 flex-col border-r border-slate-200 dark:border-white/10">
      <div className="flex items-center gap-1 border-b border-slate-200 p-2 dark:border-white/10">
        <SearchField
          type="search"
          inputSize="sm"
          className="flex-1"
          value={props.filter}
          onChange={props.onFilterChange}
          onKeyDown={nav.handleSearchKeyDown}
          placeholder={t("database.filterPlaceholder", { type: t(tabNameKey(props.type)) })}
          data-testid="database-filter"
        />
        {props.onUndo && (
          <button
            type="button"
            className={button}
            onClick={props.onUndo}
            disabled={!props.canUndo}
            title={t("database.undo")}
            data-testid="database-undo"
          >
            <Undo2 className="size-4" />
          </button>
        )}
        {props.onRedo && (
          <button
            type="button"
            className={button}
            onClick={props.onRedo}
            disabled={!props.canRedo}
            title={t("database.redo")}
            data-testid="database-redo"
          >
            <Redo2 className="size-4" />
          </button>
        )}
      </div>
      <div
        ref={listRef}
        role="listbox"
        tabIndex={0}
        onKeyDown={nav.handleKeyDown}
        onScroll={rowWindow.onScroll}
        data-testid="database-list"
        className="relative min-h-0 flex-1 overflow-y-auto outline-none"
      >
        <div style={{ height: rows.length * ROW_HEIGHT }} />
        {visible.map((row, offset) => (
          <ItemRow
            key={row.index}
            row={row}
            top={(first + offset) * ROW_HEIGHT}
            selected={first + offset === selectedRow}
            iconSetBase64={props.iconSetBase64}
            projectPath={props.projectPath}
            engineType={props.engineType}
            onPick={pick}
          />
        ))}
      </div>
    </div>
  );
}
