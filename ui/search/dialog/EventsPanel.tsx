// The Events tab's left column: event name, character graphic (with the project's graphics to
// pick from, direction, pattern and character index) and the command list to match.
import { useMemo, useRef } from "react";
import { useTranslation } from "react-i18next";
import { Check } from "lucide-react";
import { DIRECTION_LABELS, PATTERN_LABELS } from "../../foundation/assets";
import { SearchField } from "../../foundation/controls";
import { trimTrailingEnds } from "../finders/commandListFinder";
import type { DialogState, UpdateState } from "./dialogState";
import { LinkButton, MENU_CLASS, MENU_ITEM_CLASS, PanelTitle, TickBox, useOutsidePress } from "./parts";

export interface EventsPanelProps {
  state: DialogState;
  update: UpdateState;
  graphics: readonly string[];
}

const SELECT_CLASS =
  "h-8 w-full rounded-md border border-slate-300 bg-white px-2 text-xs dark:border-white/10 dark:bg-white/5";

/** A number to choose among the options, or "Any". */
function Choice({
  label,
  value,
  options,
  onChange,
}: {
  label: string;
  value: number | null;
  options: readonly (readonly [number, string])[];
  onChange: (value: number | null) => void;
}) {
  const { t } = useTranslation();
  return (
    <label>
      {label}
      <select
        value={value ?? ""}
        onChange={(event) => onChange(event.target.value === "" ? null : Number(event.target.value))}
        className={SELECT_CLASS}
      >
        <option value="">{t("globalSearch.any")}</option>
        {options.map(([option, key]) => (
          <option key={option} value={option}>
            {t(key)}
          </option>
        ))}
      </select>
    </label>
  );
}

export function EventsPanel({ state, update, graphics }: EventsPanelProps) {
  const { t } = useTranslation();
  const graphicBox = useRef<HTMLDivElement>(null);
  useOutsidePress(graphicBox, state.graphicSuggestionsOpen, () => update({ graphicSuggestionsOpen: false }));
  const query = state.graphicQuery.trim().toLowerCase();
  const suggestions = useMemo(
    () => graphics.filter((name) => query === "" || name.toLowerCase().includes(query)),
    [graphics, query],
  );
  const graphicSet =
    state.graphicQuery !== "" || state.direction !== null || state.pattern !== null || state.charIndex !== null;
  const listQuery = state.commandListQuery;

  return (
    <div className="space-y-4">
      <div>
        <PanelTitle>{t("globalSearch.filterByEventName")}</PanelTitle>
        <SearchField
          value={state.eventNameQuery}
          onChange={(eventNameQuery) => update({ eventNameQuery })}
          placeholder={t("globalSearch.searchEventNamePlaceholder")}
          clearLabel={t("globalSearch.clearSearch")}
          data-testid="event-name-query"
        />
      </div>
      <div>
        <PanelTitle
          action={
            graphicSet ? (
              <LinkButton onClick={() => update({ graphicQuery: "", direction: null, pattern: null, charIndex: null })}>
                {t("globalSearch.clearFilters")}
              </LinkButton>
            ) : undefined
          }
        >
          {t("globalSearch.filterByGraphic")}
        </PanelTitle>
        <div ref={graphicBox} className="relative">
          <SearchField
            value={state.graphicQuery}
            onChange={(graphicQuery) => update({ graphicQuery, graphicSuggestionsOpen: true })}
            onFocus={() => update({ graphicSuggestionsOpen: true })}
            placeholder={t("globalSearch.searchGraphicPlaceholder")}
            clearLabel={t("globalSearch.clearSearch")}
            data-testid="graphic-query"
          />
          {state.graphicSuggestionsOpen && suggestions.length > 0 && (
            <div className={`${MENU_CLASS} w-full`} role="listbox">
              {suggestions.map((name) => (
                <button
                  key={name}
                  type="button"
                  role="option"
                  aria-selected={name.toLowerCase() === query}
                  onClick={() => update({ graphicQuery: name, graphicSuggestionsOpen: false })}
                  className={MENU_ITEM_CLASS}
                >
                  <span className="flex-1 truncate">{name}</span>
                  {name.toLowerCase() === query && <Check size={12} className="text-amber-500" />}
                </button>
              ))}
            </div>
          )}
        </div>
        <div className="mt-2 grid grid-cols-3 gap-2 text-[11px] text-slate-600 dark:text-slate-300">
          <Choice
            label={t("eventEditor.direction")}
            value={state.direction}
            options={DIRECTION_LABELS}
            onChange={(direction) => update({ direction })}
          />
          <Choice
            label={t("eventEditor.pattern")}
            value={state.pattern}
            options={PATTERN_LABELS}
            onChange={(pattern) => update({ pattern })}
          />
          <label>
            {t("eventEditor.charIndex")}
            <input
              type="number"
              min={0}
              value={state.charIndex ?? ""}
              placeholder={t("globalSearch.any")}
              onChange={(event) => {
                const typed = event.target.value;
                update({
                  charIndex:
                    typed === "" || !Number.isFinite(Number(typed)) ? null : Math.max(0, Math.trunc(Number(typed))),
                });
              }}
              className={SELECT_CLASS}
            />
          </label>
        </div>
      </div>
      <div>
        <PanelTitle
          action={
            listQuery ? (
              <LinkButton onClick={() => update({ commandListQuery: null })}>
                {t("globalSearch.clearFilters")}
              </LinkButton>
            ) : undefined
          }
        >
          {t("globalSearch.commandListMatcherTitle")}
        </PanelTitle>
        {listQuery ? (
          <div
            data-testid="command-list-query"
            className="space-y-2 rounded-md border border-slate-200 p-2 text-xs dark:border-white/10"
          >
            <div className="font-semibold">{listQuery.name || t("globalSearch.customCommandList")}</div>
            <div className="flex items-center gap-2 text-[11px] text-slate-500">
              {t("globalSearch.commandsCount", { count: trimTrailingEnds(listQuery.list).length })}
              <span className="rounded-full bg-amber-500/15 px-2 py-0.5 font-semibold text-amber-700 dark:text-amber-300">
                {t(state.exactMatch ? "globalSearch.exactMatchBadge" : "globalSearch.structureMatchBadge")}
              </span>
            </div>
            <TickBox checked={state.exactMatch} onChange={(exactMatch) => update({ exactMatch })}>
              {t("globalSearch.exactMatchLabel")}
            </TickBox>
          </div>
        ) : (
          <p className="text-[11px] text-slate-500">{t("globalSearch.commandListHint")}</p>
        )}
      </div>
    </div>
  );
}
