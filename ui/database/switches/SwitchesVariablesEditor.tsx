// The Switches & Variables tab: every name listed, filtered, renamed inline and counted. Each
// change is written to System.yaml at once, so the screen registers no save.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { Plus, SlidersHorizontal } from "lucide-react";
import { SearchField, useListKeyboardNav } from "../../foundation/controls";
import { ChangeMaximumDialog } from "./ChangeMaximumDialog";
import { SwitchVariableItemCard } from "./SwitchVariableItemCard";
import { buildRows, filterRows, isNamed, rowCount } from "./nameRows";
import type { FilterMode, NameKind, NameRow } from "./nameRows";
import { useNameLists } from "./useNameLists";

export interface SwitchesVariablesEditorProps {
  projectPath: string;
  initialTab?: NameKind;
  onOpenGlobalSearch?: (kind: "switch" | "variable", id: number) => void;
  onDataChange?: () => void;
}

const SLOTS_STEP = 20;
const STATUS_COLOURS = {
  saved: "text-emerald-600",
  error: "text-red-600 dark:text-red-400",
  info: "text-slate-600 dark:text-slate-300",
} as const;
const MODES: { mode: FilterMode; key: string }[] = [
  { mode: "all", key: "switchesVariables.filterAll" },
  { mode: "named", key: "switchesVariables.filterNamed" },
  { mode: "empty", key: "switchesVariables.filterEmpty" },
];

function chip(active: boolean): string {
  return [
    "rounded-md border px-2.5 py-1 text-xs font-semibold",
    active
      ? "border-amber-500 bg-amber-500/10 text-amber-600"
      : "border-slate-300 text-slate-600 dark:border-white/10 dark:text-slate-300",
  ].join(" ");
}

export function SwitchesVariablesEditor({
  projectPath,
  initialTab = "switches",
  onOpenGlobalSearch,
  onDataChange,
}: SwitchesVariablesEditorProps) {
  const { t } = useTranslation();
  const { lists, status, savedRow, rename, changeCount } = useNameLists(projectPath, onDataChange);
  const [kind, setKind] = useState<NameKind>(initialTab);
  const [filter, setFilter] = useState("");
  const [mode, setMode] = useState<FilterMode>("all");
  const [selectedId, setSelectedId] = useState<number | null>(null);
  const [editing, setEditingNow] = useState<{ id: number; text: string } | null>(null);
  const [dialogOpen, setDialogOpen] = useState(false);
  // Leaving the field commits, and so may come after Enter or Escape has closed the rename.
  const editingRef = useRef(editing);
  const setEditing = (next: { id: number; text: string } | null) => {
    editingRef.current = next;
    setEditingNow(next);
  };

  const names = lists[kind];
  const rows = useMemo(() => buildRows(names), [names]);
  const listed = useMemo(() => filterRows(rows, mode, filter), [rows, mode, filter]);
  const namedCount = rows.filter(isNamed).length;
  const typeLabel = t(kind === "switches" ? "switchesVariables.switchesPlural" : "switchesVariables.variablesPlural");

  useEffect(() => {
    if (listed.some((row) => row.id === selectedId)) return;
    setSelectedId(listed.length > 0 ? listed[0].id : null);
  }, [listed, selectedId]);

  const startRename = (row: NameRow) => {
    setSelectedId(row.id);
    setEditing({ id: row.id, text: row.name });
  };

  const commit = useCallback(() => {
    const open = editingRef.current;
    if (!open) return;
    setEditing(null);
    const name = open.text.trim();
    if (name === (lists[kind][open.id] ?? "")) return;
    void rename(kind, open.id, name);
  }, [lists, kind, rename]);

  const selectedIndex = listed.findIndex((row) => row.id === selectedId);
  const nav = useListKeyboardNav<NameRow>({
    items: listed,
    selectedIndex,
    onSelect: (row) => setSelectedId(row.id),
    onEnter: startRename,
    autoFocus: true,
    focusKey: `${kind}|${mode}|${filter}`,
  });

  const chooseKind = (next: NameKind) => {
    setEditing(null);
    setKind(next);
  };
  const maximum = rowCount(names);

  return (
    <div data-testid="switches-variables" className="flex h-full min-h-0 flex-col gap-3 p-6">
      <header className="flex flex-wrap items-start justify-between gap-3">
        <div>
          <h1 className="text-lg font-bold">{t("switchesVariables.title")}</h1>
          <p className="text-xs text-slate-500">{t("switchesVariables.subtitle")}</p>
        </div>
        <div className="flex items-center gap-2">
          {status && (
            <span role="status" className={`text-xs font-semibold ${STATUS_COLOURS[status.type]}`}>
              {status.type === "saved" ? t("switchesVariables.saved") : status.text}
            </span>
          )}
          <button type="button" onClick={() => void changeCount(kind, maximum + SLOTS_STEP)} className={chip(false)}>
            <Plus className="mr-1 inline size-3.5" />
            {t("switchesVariables.addSlots")}
          </button>
          <button type="button" onClick={() => setDialogOpen(true)} className={chip(false)}>
            <SlidersHorizontal className="mr-1 inline size-3.5" />
            {t("switchesVariables.changeMax")}
          </button>
        </div>
      </header>
      <div role="tablist" className="flex gap-2">
        {(["switches", "variables"] as const).map((each) => (
          <button
            key={each}
            type="button"
            role="tab"
            aria-selected={kind === each}
            // Keeps the focus in an open rename, so that the click cancels it instead of leaving the field.
            onMouseDown={(event) => editing && event.preventDefault()}
            onClick={() => chooseKind(each)}
            className={chip(kind === each)}
          >
            {t(each === "switches" ? "switchesVariables.tabSwitches" : "switchesVariables.tabVariables")} (
            {rowCount(lists[each])})
          </button>
        ))}
      </div>
      <div className="flex flex-wrap items-center gap-2">
        <SearchField
          type="text"
          inputSize="sm"
          className="min-w-64 flex-1"
          value={filter}
          onChange={setFilter}
          onKeyDown={(event) => !editing && nav.handleSearchKeyDown(event)}
          placeholder={t(
            kind === "switches"
              ? "switchesVariables.filterSwitchesPlaceholder"
              : "switchesVariables.filterVariablesPlaceholder",
          )}
          clearLabel={t("switchesVariables.clearFilter")}
        />
        {MODES.map(({ mode: each, key }) => {
          const count = each === "all" ? rows.length : each === "named" ? namedCount : rows.length - namedCount;
          return (
            <button
              key={each}
              type="button"
              aria-pressed={mode === each}
              onClick={() => setMode(each)}
              className={chip(mode === each)}
            >
              {t(key)} ({count})
            </button>
          );
        })}
      </div>
      <p className="text-[11px] text-slate-500">
        {t("switchesVariables.countSummary", {
          shown: listed.length,
          total: rows.length,
          named: namedCount,
          empty: rows.length - namedCount,
        })}
      </p>
      <div
        ref={nav.containerRef}
        role="listbox"
        tabIndex={0}
        onKeyDown={(event) => !editing && nav.handleKeyDown(event)}
        className="min-h-0 flex-1 overflow-y-auto rounded-lg border border-slate-200 p-1 outline-none focus:border-amber-500/50 dark:border-white/10"
      >
        {listed.length === 0 && (
          <div className="flex flex-col items-center gap-2 py-8 text-xs text-slate-500">
            {t("switchesVariables.noResults", { type: typeLabel.toLowerCase() })}
            {filter && (
              <button type="button" onClick={() => setFilter("")} className={chip(false)}>
                {t("switchesVariables.clearFilter")}
              </button>
            )}
          </div>
        )}
        {listed.map((row) => (
          <SwitchVariableItemCard
            key={row.id}
            row={row}
            selected={row.id === selectedId}
            saved={savedRow?.kind === kind && savedRow.id === row.id}
            editText={editing?.id === row.id ? editing.text : undefined}
            onSelect={() => setSelectedId(row.id)}
            onStartRename={() => startRename(row)}
            onEditText={(text) => setEditing({ id: row.id, text })}
            onCommit={commit}
            onCancel={() => setEditing(null)}
            onFindUsages={
              onOpenGlobalSearch && (() => onOpenGlobalSearch(kind === "switches" ? "switch" : "variable", row.id))
            }
            itemRef={row.id === selectedId ? nav.activeItemRef : undefined}
          />
        ))}
      </div>
      <ChangeMaximumDialog
        isOpen={dialogOpen}
        typeLabel={typeLabel}
        initialValue={maximum}
        onClose={() => setDialogOpen(false)}
        onApply={(count) => {
          setDialogOpen(false);
          void changeCount(kind, count);
        }}
      />
    </div>
  );
}
