// One line of the command list: fold toggle, number, name badge, summary, warnings and actions.
// The actions are drawn only on the line under the pointer or holding the focus: six buttons on
// every line made scrolling and each change of a long list several times slower to lay out and paint.
import { memo, useCallback, useRef } from "react";
import { useTranslation } from "react-i18next";
import { ArrowDown, ArrowUp, ChevronDown, ChevronRight, Copy, Pencil, Plus, Trash2 } from "lucide-react";
import type { EngineType, CommandContext } from "../../foundation/model";
import { getCategoryInfo, getCommandInfo } from "../catalogue/commandCatalog";
import type { EventCommand } from "../structure/commandLines";
import type { LineActions } from "../structure/listOperations";
import { summarizeCommand } from "../summaries/summarizeCommand";
import { InfoTooltip } from "./InfoTooltip";

export const ROW_HEIGHT = 28;
const ACTION_ICON = 12;
const ACTION_COUNT = 6;
// Each action button is its icon with 4 px around it; the space is kept while they are not drawn,
// so that the summary does not change its width under the pointer.
const ACTIONS_WIDTH = ACTION_COUNT * (ACTION_ICON + 8);
const INDENT_PX = 18;
// A file may claim any indent; the page draws no line further in than this.
const MAX_DRAWN_INDENT = 40;

export type RowAction =
  "edit" | "insertAbove" | "duplicate" | "moveUp" | "moveDown" | "remove" | "toggleFold" | "insertAtEnd";

export interface CommandRowProps {
  line: EventCommand;
  /** The line's key in the list: it names the line to `onPoint` and `onFocusLine`. */
  lineKey: string;
  index: number;
  isEnd: boolean;
  indent: number;
  hasBlock: boolean;
  folded: boolean;
  foldedCount: number;
  actions: LineActions | undefined;
  context: CommandContext | null | undefined;
  engineType: EngineType | undefined;
  wideWarning: boolean;
  readOnly: boolean;
  /** The line is under the pointer or holds the focus: its actions are drawn. */
  reached: boolean;
  onAction: (action: RowAction, index: number) => void;
  onPoint: (lineKey: string) => void;
  onFocusLine: (lineKey: string | null) => void;
}

const ACTION_BUTTON =
  "shrink-0 rounded p-1 text-slate-400 hover:bg-slate-500/15 hover:text-slate-700 disabled:pointer-events-none disabled:opacity-30 dark:hover:text-slate-100";

export const CommandRow = memo(function CommandRow({
  line,
  lineKey,
  index,
  isEnd,
  indent,
  hasBlock,
  folded,
  foldedCount,
  actions,
  context,
  engineType,
  wideWarning,
  readOnly,
  reached,
  onAction,
  onPoint,
  onFocusLine,
}: CommandRowProps) {
  const { t } = useTranslation();
  // The row's body acts on the row's position of the moment, so a row that only moved is not drawn again.
  const position = useRef(index);
  position.current = index;
  const act = useCallback((action: RowAction) => onAction(action, position.current), [onAction]);
  const padding = Math.min(indent, MAX_DRAWN_INDENT) * INDENT_PX + 8;
  const onDoubleClick = readOnly ? undefined : () => act(isEnd ? "insertAtEnd" : "edit");
  const onMouseEnter = () => onPoint(lineKey);

  if (isEnd) {
    return (
      <div
        role="listitem"
        data-line={index}
        className="flex items-center"
        style={{ height: ROW_HEIGHT, paddingLeft: padding + 6 }}
        onDoubleClick={onDoubleClick}
        onMouseEnter={onMouseEnter}
      >
        <span aria-hidden="true" className="size-1.5 rotate-45 bg-slate-300 dark:bg-slate-600" />
      </div>
    );
  }
  return (
    <div
      role="listitem"
      data-line={index}
      className="flex items-center gap-1.5 border-b border-slate-100 pr-2 text-xs hover:bg-amber-500/5 dark:border-white/5"
      style={{ height: ROW_HEIGHT, paddingLeft: padding }}
      // A line with actions takes the focus, so that the keyboard reaches them: they are drawn then.
      tabIndex={actions ? 0 : undefined}
      onDoubleClick={onDoubleClick}
      onMouseEnter={onMouseEnter}
      onFocus={actions ? () => onFocusLine(lineKey) : undefined}
      onBlur={
        actions
          ? (event) => {
              if (!event.currentTarget.contains(event.relatedTarget as Node | null)) onFocusLine(null);
            }
          : undefined
      }
    >
      {hasBlock ? (
        <button
          type="button"
          title={folded ? t("eventEditor.unfoldCommand") : t("eventEditor.foldCommand")}
          aria-label={folded ? t("eventEditor.unfoldCommand") : t("eventEditor.foldCommand")}
          aria-expanded={!folded}
          onClick={() => act("toggleFold")}
          className="rounded p-0.5 text-slate-400 hover:text-slate-700"
        >
          {folded ? <ChevronRight size={12} /> : <ChevronDown size={12} />}
        </button>
      ) : (
        <span className="w-4 shrink-0" />
      )}
      <span className="w-8 shrink-0 text-right font-mono text-[10px] text-slate-400">{index + 1}</span>
      <RowBody
        line={line}
        folded={folded}
        foldedCount={foldedCount}
        actions={actions}
        context={context}
        engineType={engineType}
        wideWarning={wideWarning}
        readOnly={readOnly}
        reached={reached}
        act={act}
      />
    </div>
  );
});

type RowBodyProps = Pick<
  CommandRowProps,
  "line" | "folded" | "foldedCount" | "actions" | "context" | "engineType" | "wideWarning" | "readOnly" | "reached"
> & { act: (action: RowAction) => void };

/** What a line shows after its number: name badge, warning, summary, fold badge and actions. */
const RowBody = memo(function RowBody({
  line,
  folded,
  foldedCount,
  actions,
  context,
  engineType,
  wideWarning,
  readOnly,
  reached,
  act,
}: RowBodyProps) {
  const { t } = useTranslation();
  const info = getCommandInfo(line.c, engineType);
  const summary = summarizeCommand(line, context) || t("eventEditor.noParameters");
  const button = (action: RowAction, title: string, enabled: boolean, icon: React.ReactNode) => (
    <button
      type="button"
      title={title}
      aria-label={title}
      disabled={!enabled}
      onClick={() => act(action)}
      className={ACTION_BUTTON}
    >
      {icon}
    </button>
  );
  return (
    <>
      <span
        className={`shrink-0 rounded px-1.5 py-0.5 text-[10px] font-semibold ${getCategoryInfo(info.category).badgeClassName}`}
      >
        {info.name}
      </span>
      {wideWarning && (
        <InfoTooltip
          title={t("eventEditor.wideEventSelfSwitchWarningTitle")}
          description={t("eventEditor.wideEventSelfSwitchWarningDesc")}
        />
      )}
      <span className="min-w-0 flex-1 truncate text-slate-600 dark:text-slate-300" title={summary}>
        {summary}
      </span>
      {folded && (
        <button
          type="button"
          onClick={() => act("toggleFold")}
          className="shrink-0 rounded-full bg-slate-500/10 px-2 text-[10px] font-semibold text-slate-500 hover:bg-amber-500/15"
        >
          {foldedCount === 1 ? t("eventEditor.commandFolded") : t("eventEditor.commandsFolded", { count: foldedCount })}
        </button>
      )}
      {!readOnly && actions && (
        <span className="flex shrink-0 items-center" style={{ width: ACTIONS_WIDTH }}>
          {reached && (
            <>
              {button("edit", t("eventEditor.editCommand"), actions.edit, <Pencil size={ACTION_ICON} />)}
              {button(
                "insertAbove",
                t("eventEditor.insertCommandAbove"),
                actions.insertAbove,
                <Plus size={ACTION_ICON} />,
              )}
              {button("duplicate", t("eventEditor.duplicate"), actions.duplicate, <Copy size={ACTION_ICON} />)}
              {button("moveUp", t("eventEditor.moveUp"), actions.moveUp, <ArrowUp size={ACTION_ICON} />)}
              {button("moveDown", t("eventEditor.moveDown"), actions.moveDown, <ArrowDown size={ACTION_ICON} />)}
              {button("remove", t("eventEditor.deleteCommand"), actions.remove, <Trash2 size={ACTION_ICON} />)}
            </>
          )}
        </span>
      )}
    </>
  );
});
