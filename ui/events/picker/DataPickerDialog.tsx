// A searchable list of switch, variable, common-event, item, actor or map ids to pick from, with
// in-place renaming where the context can write names.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import type { KeyboardEvent } from "react";
import { useTranslation } from "react-i18next";
import { CloseButton, Modal, SearchField, useListKeyboardNav, useRowWindow } from "../../foundation/controls";
import type { CommandContext } from "../../foundation/model";
import { PickerFooter, RangeChips } from "./PickerParts";
import { PickerRowView } from "./PickerRowView";
import {
  PICKER_TYPES,
  buildPickerRows,
  commonEventsOf,
  pickerId,
  rangeChips,
  renameCallbackOf,
  visibleRows,
  type PickerRow,
  type PickerType,
} from "./pickerModel";
import { useProjectCommonEvents } from "./projectCommonEvents";
import { usePickerRename } from "./usePickerRename";

export interface DataPickerDialogProps {
  isOpen: boolean;
  type: PickerType;
  selectedId: number;
  context: CommandContext | null | undefined;
  onSelect: (id: number) => void;
  onClose: () => void;
  title?: string;
}

const FILTER_FOCUS_DELAY_MS = 50;
// The height of a row (PickerRowView draws them 36 pixels high).
const PICKER_ROW_HEIGHT = 36;
const MORE_SLOTS = 10;

export function DataPickerDialog(props: DataPickerDialogProps) {
  if (!props.isOpen) return null;
  return <OpenPicker {...props} />;
}

function OpenPicker({ type, selectedId, context, onSelect, onClose, title }: DataPickerDialogProps) {
  const { t } = useTranslation();
  const info = PICKER_TYPES[type];
  const [filter, setFilter] = useState("");
  const [selected, setSelected] = useState(() => pickerId(selectedId));
  const [range, setRange] = useState("all");
  const [extraRows, setExtraRows] = useState(0);
  const rename = usePickerRename(renameCallbackOf(type, context));
  const renamable = renameCallbackOf(type, context) !== undefined;
  const filterBox = useRef<HTMLInputElement>(null);

  const needsProjectEvents = type === "commonEvent" && commonEventsOf(context, []).length === 0;
  const projectCommonEvents = useProjectCommonEvents(needsProjectEvents, context?.projectPath);

  const { reset } = rename;
  useEffect(() => {
    setSelected(pickerId(selectedId));
    setFilter("");
    reset();
    const timer = setTimeout(() => filterBox.current?.focus(), FILTER_FOCUS_DELAY_MS);
    return () => clearTimeout(timer);
  }, [selectedId, reset]);

  const rows = useMemo(
    () => buildPickerRows({ type, context, extraRows, localNames: rename.localNames, projectCommonEvents, selectedId }),
    [type, context, extraRows, rename.localNames, projectCommonEvents, selectedId],
  );
  const chips = useMemo(() => rangeChips(rows), [rows]);
  const shown = useMemo(() => visibleRows(rows, filter, range, chips), [rows, filter, range, chips]);
  const selectedIndex = useMemo(() => shown.findIndex((row) => row.id === selected), [shown, selected]);

  const choose = useCallback(
    (id: number) => {
      onSelect(id);
      onClose();
    },
    [onSelect, onClose],
  );
  const selectRow = useCallback((row: PickerRow) => setSelected(row.id), []);
  const chooseRow = useCallback((row: PickerRow) => choose(row.id), [choose]);
  const nav = useListKeyboardNav({ items: shown, selectedIndex, onSelect: selectRow, onEnter: chooseRow });
  const { focusList } = nav;
  const clickRow = useCallback(
    (row: PickerRow) => {
      setSelected(row.id);
      focusList();
    },
    [focusList],
  );
  const rowWindow = useRowWindow(shown.length, selectedIndex, nav.containerRef, PICKER_ROW_HEIGHT);
  const onListKeyDown = (event: KeyboardEvent) => {
    if (rename.editingId === null) nav.handleKeyDown(event);
  };

  const singular = t(info.singularKey);
  const plural = t(info.pluralKey).toLowerCase();
  const selectedRow = rows.find((row) => row.id === selected);

  return (
    <Modal
      isOpen
      onClose={onClose}
      className="max-w-xl"
      containerClassName="z-[70]"
      ariaLabel={title || t("dataPicker.selectTitle", { name: singular })}
    >
      <div className="flex items-center gap-2 border-b border-slate-200 px-4 py-3 dark:border-white/10">
        <h2 className={`flex-1 text-sm font-bold ${info.accentClassName}`}>
          {title || t("dataPicker.selectTitle", { name: singular })}
        </h2>
        <span className="rounded-full bg-slate-100 px-2 py-0.5 text-[10px] font-semibold text-slate-600 dark:bg-white/10 dark:text-slate-300">
          {t("dataPicker.totalCount", { count: rows.length })}
        </span>
        <CloseButton label={t("dataPicker.cancel")} onClose={onClose} />
      </div>
      <div className="space-y-2 border-b border-slate-200 px-4 py-3 dark:border-white/10">
        <SearchField
          ref={filterBox}
          value={filter}
          placeholder={t("dataPicker.filterPlaceholder", { plural })}
          clearLabel={t("dataPicker.clearFilter")}
          onChange={setFilter}
          onKeyDown={nav.handleSearchKeyDown}
        />
        {filter.trim() === "" && chips.length >= 2 && <RangeChips chips={chips} range={range} onRange={setRange} />}
      </div>
      <div
        ref={nav.containerRef}
        role="listbox"
        tabIndex={0}
        onKeyDown={onListKeyDown}
        onScroll={rowWindow.onScroll}
        className="max-h-[50vh] min-h-40 overflow-y-auto outline-none"
      >
        <div style={{ height: rowWindow.padTop }} />
        {shown.slice(rowWindow.start, rowWindow.end).map((row, offset) => (
          <PickerRowView
            key={row.id}
            row={row}
            selected={row.id === selected}
            renamable={renamable}
            editing={rename.editingId === row.id}
            editText={rename.editingId === row.id ? rename.editText : ""}
            saved={rename.savedId === row.id}
            error={rename.errors.get(row.id)}
            accentClassName={info.accentClassName}
            rowRef={rowWindow.start + offset === selectedIndex ? nav.activeItemRef : undefined}
            onSelect={clickRow}
            onChoose={chooseRow}
            onStartRename={rename.start}
            onEditText={rename.setEditText}
            onCommit={rename.commit}
            onCancel={rename.cancel}
          />
        ))}
        <div style={{ height: rowWindow.padBottom }} />
        {shown.length === 0 && (
          <div className="space-y-2 p-6 text-center text-xs text-slate-500">
            <p>{t("dataPicker.noResults", { plural, query: filter })}</p>
            <button
              type="button"
              onClick={() => setFilter("")}
              className="font-semibold text-amber-600 hover:underline"
            >
              {t("dataPicker.clearFilter")}
            </button>
          </div>
        )}
        {(type === "switch" || type === "variable") && filter.trim() === "" && (
          <button
            type="button"
            onClick={() => setExtraRows((n) => n + MORE_SLOTS)}
            className="w-full py-2 text-xs font-semibold text-amber-600 hover:bg-amber-500/10"
          >
            {t("dataPicker.addSlotsCount", { count: MORE_SLOTS })}
          </button>
        )}
      </div>
      <PickerFooter
        selectedId={selected}
        name={selectedRow?.name ?? ""}
        onCancel={onClose}
        onChoose={() => choose(selected)}
      />
    </Modal>
  );
}
