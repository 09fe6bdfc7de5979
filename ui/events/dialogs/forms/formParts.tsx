// What the command forms share: their props, the validity report that keeps "Apply Changes"
// disabled while a field holds what it cannot store, and small controls.
import { createContext, useCallback, useContext, useEffect, useId, useMemo, useState } from "react";
import type { ReactNode } from "react";
import type { EngineType, CommandContext } from "../../../foundation/model";
import { LABEL_CLASS } from "../../fields/FormFields";

export interface FormProps {
  code: number;
  p: readonly unknown[];
  /** Sets positions of the edited list; nothing reaches the command until "Apply Changes". */
  set: (...changes: [position: number, value: unknown][]) => void;
  /** Replaces the whole edited list (the generic form adds and removes parameters). */
  replace: (p: unknown[]) => void;
  context: CommandContext | null | undefined;
  engineType: EngineType | undefined;
}

type Report = (key: string, valid: boolean) => void;
const ValidityContext = createContext<Report>(() => {});

/** The dialog's side: whether any field holds what it cannot store. */
export function useValidityReports(): { invalid: boolean; report: Report; Provider: typeof ValidityContext.Provider } {
  const [bad, setBad] = useState<ReadonlySet<string>>(new Set());
  const report = useCallback<Report>((key, valid) => {
    setBad((current) => {
      if (valid !== current.has(key)) return current;
      const next = new Set(current);
      if (valid) next.delete(key);
      else next.add(key);
      return next;
    });
  }, []);
  return useMemo(() => ({ invalid: bad.size > 0, report, Provider: ValidityContext.Provider }), [bad, report]);
}

/** A field's side: report whether it can store what it holds (a field that goes counts as valid). */
export function useValidity(valid: boolean): void {
  const report = useContext(ValidityContext);
  const key = useId();
  useEffect(() => report(key, valid), [report, key, valid]);
  useEffect(() => () => report(key, true), [report, key]);
}

export function TextAreaField({
  label,
  value,
  rows,
  placeholder,
  onChange,
  mono = false,
}: {
  label: ReactNode;
  value: string;
  rows: number;
  placeholder?: string;
  onChange: (text: string) => void;
  mono?: boolean;
}) {
  const id = useId();
  return (
    <div>
      <label htmlFor={id} className={LABEL_CLASS}>
        {label}
      </label>
      <textarea
        id={id}
        rows={rows}
        value={value}
        placeholder={placeholder}
        spellCheck={false}
        onChange={(event) => onChange(event.target.value)}
        className={`block w-full rounded-md border border-slate-300 bg-white p-2 text-xs text-slate-800 outline-none focus:border-amber-500 dark:border-white/10 dark:bg-white/5 dark:text-slate-100 ${mono ? "font-mono" : ""}`}
      />
    </div>
  );
}

export interface ButtonChoiceOption<T> {
  value: T;
  label: ReactNode;
}

/** A row of buttons of which the one matching the value is pressed. */
export function ButtonChoice<T>({
  label,
  value,
  options,
  onChange,
}: {
  label: ReactNode;
  value: unknown;
  options: readonly ButtonChoiceOption<T>[];
  onChange: (value: T) => void;
}) {
  return (
    <div>
      <span className={LABEL_CLASS}>{label}</span>
      <div className="flex flex-wrap gap-1">
        {options.map((option) => {
          const pressed = option.value === value;
          return (
            <button
              key={String(option.value)}
              type="button"
              aria-pressed={pressed}
              onClick={() => onChange(option.value)}
              className={`min-w-10 rounded-md border px-3 py-1.5 text-xs font-semibold ${pressed ? "border-amber-500 bg-amber-500/15 text-amber-700 dark:text-amber-300" : "border-slate-300 text-slate-600 hover:border-amber-500 dark:border-white/15 dark:text-slate-300"}`}
            >
              {option.label}
            </button>
          );
        })}
      </div>
    </div>
  );
}
