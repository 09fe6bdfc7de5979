// Rows of "Param[index] == value" (search conditions) or "Param[index] = value" (replacement
// parameters), each with the parameter's label where it has one.
import { useTranslation } from "react-i18next";
import { Plus, X } from "lucide-react";
import { optionsWithValue } from "../../foundation/controls";
import type { EngineType } from "../../foundation/model";
import type { ParamCondition } from "../finders/commandFinder";
import { parameterLabel } from "../finders/parameterLabels";
import { withRowAdded } from "./dialogState";
import { LinkButton, PanelTitle } from "./parts";

const OFFERED_INDEXES = Array.from({ length: 10 }, (_, index) => index);

export interface ParamRowsProps {
  title: string;
  rows: ParamCondition[];
  code: number;
  engineType: EngineType;
  operator: "==" | "=";
  addLabel: string;
  emptyHint: string;
  valuePlaceholder: string;
  onChange: (rows: ParamCondition[]) => void;
  testId: string;
}

export function ParamRows({
  title,
  rows,
  code,
  engineType,
  operator,
  addLabel,
  emptyHint,
  valuePlaceholder,
  onChange,
  testId,
}: ParamRowsProps) {
  const { t } = useTranslation();
  const options = OFFERED_INDEXES.map((index) => {
    const label = parameterLabel(code, index, engineType);
    return { value: index, label: label ? `${index} (${label})` : String(index) };
  });
  const change = (at: number, row: ParamCondition) => onChange(rows.map((old, i) => (i === at ? row : old)));

  return (
    <div data-testid={testId}>
      <PanelTitle
        action={
          rows.length > 0 ? (
            <LinkButton onClick={() => onChange([])}>{t("globalSearch.clearFilters")}</LinkButton>
          ) : undefined
        }
      >
        {title} ({rows.length})
      </PanelTitle>
      {rows.length === 0 && <p className="mb-2 text-[11px] text-slate-500">{emptyHint}</p>}
      <div className="space-y-1.5">
        {rows.map((row, at) => (
          <div key={at} className="flex items-center gap-1 font-mono text-[11px] text-slate-600 dark:text-slate-300">
            <span>Param[</span>
            <select
              value={row.index}
              onChange={(event) => change(at, { ...row, index: Number(event.target.value) })}
              className="h-7 w-32 shrink-0 rounded border border-slate-300 bg-white px-1 text-[11px] dark:border-white/10 dark:bg-white/5"
            >
              {optionsWithValue(options, row.index, (value) => value).map((option) => (
                <option key={option.value} value={option.value}>
                  {option.label}
                </option>
              ))}
            </select>
            <span>]</span>
            <span>{operator}</span>
            <input
              value={row.value}
              onChange={(event) => change(at, { ...row, value: event.target.value })}
              placeholder={valuePlaceholder}
              spellCheck={false}
              className="h-7 min-w-0 flex-1 rounded border border-slate-300 bg-white px-2 text-[11px] outline-none focus:border-amber-500 dark:border-white/10 dark:bg-white/5"
            />
            <button
              type="button"
              title={t("globalSearch.removeParamFilter")}
              aria-label={t("globalSearch.removeParamFilter")}
              onClick={() => onChange(rows.filter((_, i) => i !== at))}
              className="rounded p-1 text-slate-400 hover:text-rose-500"
            >
              <X size={12} />
            </button>
          </div>
        ))}
      </div>
      <button
        type="button"
        onClick={() => onChange(withRowAdded(rows))}
        className="mt-2 flex items-center gap-1 text-[11px] font-semibold text-amber-600 hover:underline dark:text-amber-400"
      >
        <Plus size={12} />
        {addLabel}
      </button>
    </div>
  );
}
