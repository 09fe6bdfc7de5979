// The editable view of one event-command list (a map event page's or a common event's): numbered,
// indented lines with name badges and summaries, folds, and the list operations through the insert
// and command dialogs. It never changes the list it is given: every operation hands a complete new
// list (short keys, ending with the end command) to `onChangeList`, and the owner passes it back.
//
//   <CommandList list={page.list} context={context} isWideEvent={wide}
//     onChangeList={(list) => setPage({ ...page, list })} className="h-[420px]" />
//
// Props:
//   list          the commands as stored (either key form; other keys are dropped on the first change)
//   context       CommandContext: names for the summaries and pickers, the engine type, project path
//   onChangeList  (list) => void, called with the new list after each operation
//   title         header text (default "Command Sequence")
//   className     classes of the root; give it a height: the lines scroll inside it, and only the
//                 lines in view are rendered
//   readOnly      no insert button, no line actions, no double click (default false)
//   isWideEvent   warns at Control Self Switch lines (default false)
//
// Operations act on units so that the list stays well-formed: an opener with its block, a command
// with its continuation lines (see ui/events/structure).
import { useCallback, useMemo, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { ChevronsDownUp, ChevronsUpDown, Plus } from "lucide-react";
import { useRowWindow } from "../../foundation/controls";
import type { CommandContext } from "../../foundation/model";
import { AddCommandDialog } from "../dialogs/AddCommandDialog";
import { CommandEditDialog } from "../dialogs/CommandEditDialog";
import { normalizeCommandList, type EventCommand } from "../structure/commandLines";
import { countFoldedCommands, foldRanges } from "../structure/folds";
import { analyzeCommandList } from "../structure/listStructure";
import {
  deleteLine,
  duplicateLine,
  editLine,
  insertCommand,
  lineActions,
  moveLine,
  type LineActions,
} from "../structure/listOperations";
import { CommandRow, ROW_HEIGHT, type RowAction } from "./CommandRow";
import { InfoTooltip } from "./InfoTooltip";
import { everyBlockFolded, foldEveryBlock, hasBlocks, lineKeys, newLineIds, visibleLines } from "./listView";

export interface CommandListProps {
  list: unknown;
  context: CommandContext | null | undefined;
  onChangeList: (list: EventCommand[]) => void;
  title?: string;
  className?: string;
  readOnly?: boolean;
  isWideEvent?: boolean;
}

const SELF_SWITCH = 123;

export function CommandList({
  list,
  context,
  onChangeList,
  title,
  className = "",
  readOnly = false,
  isWideEvent = false,
}: CommandListProps) {
  const { t } = useTranslation();
  const engineType = context?.engineType;
  const lines = useMemo(() => normalizeCommandList(list), [list]);
  const analysis = useMemo(() => analyzeCommandList(lines, engineType), [lines, engineType]);
  const ends = useMemo(() => foldRanges(lines), [lines]);
  const [folded, setFolded] = useState<ReadonlySet<number>>(new Set());
  const [editing, setEditing] = useState<number | null>(null);
  const [insertAt, setInsertAt] = useState<number | null>(null);
  // The lines whose actions are drawn, by key: the one under the pointer and the one holding the focus.
  const [pointed, setPointed] = useState<string | null>(null);
  const [focused, setFocused] = useState<string | null>(null);
  const shown = useMemo(() => visibleLines(ends, folded), [ends, folded]);
  const scroller = useRef<HTMLDivElement>(null);
  const rows = useRowWindow(shown.length, -1, scroller, ROW_HEIGHT);

  // One actions object per line and list, so that rows whose line did not change skip rendering.
  const actionsOf = useMemo(() => {
    const cache = new Map<number, LineActions>();
    return (k: number) => {
      let actions = cache.get(k);
      if (!actions) cache.set(k, (actions = lineActions(analysis, k)));
      return actions;
    };
  }, [analysis]);
  const realCount = useMemo(() => lines.reduce((n, line) => (line.c === 0 ? n : n + 1), 0), [lines]);
  const anySelfSwitch = isWideEvent && lines.some((line) => line.c === SELF_SWITCH);
  const blocks = hasBlocks(ends);
  const allFolded = blocks && everyBlockFolded(ends, folded);

  const lineIds = useRef(newLineIds());
  const keys = useMemo(() => lineKeys(lines, lineIds.current), [lines]);
  const change = (next: EventCommand[] | undefined) => next && onChangeList(next);
  const act = (action: RowAction, k: number) => {
    switch (action) {
      case "edit":
        return setEditing(k);
      case "insertAbove":
        return setInsertAt(k);
      case "insertAtEnd":
        return setInsertAt(lines.length - 1);
      case "duplicate":
        return change(duplicateLine(lines, k, engineType, analysis));
      case "moveUp":
        return change(moveLine(lines, k, "up", engineType, analysis));
      case "moveDown":
        return change(moveLine(lines, k, "down", engineType, analysis));
      case "remove":
        return change(deleteLine(lines, k, engineType, analysis));
      case "toggleFold":
        return setFolded((current) => {
          const next = new Set(current);
          if (next.has(k)) next.delete(k);
          else next.add(k);
          return next;
        });
    }
  };
  // One handler for every row, acting on the list of the moment: rows that did not change are not drawn again.
  const latestAct = useRef(act);
  latestAct.current = act;
  const onAction = useCallback((action: RowAction, k: number) => latestAct.current(action, k), []);

  return (
    <section className={`flex min-h-0 flex-col rounded-lg border border-slate-200 dark:border-white/10 ${className}`}>
      <header className="flex items-center gap-2 border-b border-slate-200 px-3 py-2 dark:border-white/10">
        <h3 className="text-xs font-bold text-slate-700 dark:text-slate-200">
          {title ?? t("eventEditor.commandSequence")} <span className="font-normal text-slate-400">({realCount})</span>
        </h3>
        {anySelfSwitch && (
          <InfoTooltip
            title={t("eventEditor.wideEventSelfSwitchWarningTitle")}
            description={t("eventEditor.wideEventSelfSwitchWarningDesc")}
          />
        )}
        <span className="flex-1" />
        {blocks && (
          <button
            type="button"
            onClick={() => setFolded(allFolded ? new Set() : foldEveryBlock(ends))}
            className="flex items-center gap-1 rounded-md px-2 py-1 text-[11px] font-semibold text-slate-500 hover:bg-slate-500/10"
          >
            {allFolded ? <ChevronsUpDown size={12} /> : <ChevronsDownUp size={12} />}
            {allFolded ? t("eventEditor.expandAll") : t("eventEditor.collapseAll")}
          </button>
        )}
        {!readOnly && (
          <button
            type="button"
            onClick={() => setInsertAt(lines.length - 1)}
            className="flex items-center gap-1 rounded-md bg-amber-500 px-2 py-1 text-[11px] font-bold text-white hover:bg-amber-600"
          >
            <Plus size={12} />
            {t("eventEditor.insertCommand")}
          </button>
        )}
      </header>
      <div
        ref={scroller}
        onScroll={rows.onScroll}
        onMouseLeave={() => setPointed(null)}
        className="min-h-0 flex-1 overflow-y-auto"
        role="list"
      >
        <div style={{ height: rows.padTop }} />
        {shown.slice(rows.start, rows.end).map((k) => {
          const isEnd = k === lines.length - 1;
          const isFolded = folded.has(k) && ends[k] > k;
          const key = keys[k];
          return (
            <CommandRow
              key={key}
              lineKey={key}
              line={lines[k]}
              index={k}
              isEnd={isEnd}
              indent={analysis.indents[k]}
              hasBlock={!isEnd && ends[k] >= 0}
              folded={isFolded}
              foldedCount={isFolded ? countFoldedCommands(lines, k, ends[k]) : 0}
              actions={readOnly || isEnd ? undefined : actionsOf(k)}
              context={context}
              engineType={engineType}
              wideWarning={isWideEvent && lines[k].c === SELF_SWITCH}
              readOnly={readOnly}
              reached={key === pointed || key === focused}
              onAction={onAction}
              onPoint={setPointed}
              onFocusLine={setFocused}
            />
          );
        })}
        <div style={{ height: rows.padBottom }} />
      </div>
      {insertAt !== null && (
        <AddCommandDialog
          engineType={engineType}
          onClose={() => setInsertAt(null)}
          onAddCommand={(command) => {
            onChangeList(insertCommand(lines, insertAt, command, engineType, analysis));
            setInsertAt(null);
          }}
        />
      )}
      {editing !== null && editing < lines.length && (
        <CommandEditDialog
          command={lines[editing]}
          context={context}
          onClose={() => setEditing(null)}
          onSave={(command) => {
            onChangeList(editLine(lines, editing, command, engineType, analysis));
            setEditing(null);
          }}
        />
      )}
    </section>
  );
}
