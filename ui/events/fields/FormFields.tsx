// Fields of the command and route forms that show any stored value as it is: a number field
// keeps what is typed while it has the focus, a choice adds the stored value when no option
// carries it, an id field says so when the stored id is no number.
import { useState } from "react";
import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { NumberInput, Select } from "../../foundation/controls";
import type { CommandContext } from "../../foundation/model";
import { DataPickerField } from "../picker/DataPickerField";
import type { PickerType } from "../picker/pickerModel";
import { fieldText } from "./formValues";

export const LABEL_CLASS = "mb-1 block text-xs font-bold text-slate-700 dark:text-slate-200";
export const SMALL_BUTTON_CLASS =
  "rounded-md border border-slate-300 px-2 py-1 text-xs font-semibold text-slate-700 hover:border-amber-500 hover:text-amber-700 dark:border-white/15 dark:text-slate-200 disabled:cursor-not-allowed disabled:opacity-40";

export function OtherValue({ value }: { value: unknown }) {
  const { t } = useTranslation();
  return <p className="mt-1 text-[10px] text-slate-500">{t("commandEdit.otherValue", { value: fieldText(value) })}</p>;
}

export interface NumberFieldProps {
  label?: ReactNode;
  description?: ReactNode;
  unit?: string;
  value: unknown;
  min?: number;
  max?: number;
  onText: (text: string) => void;
  className?: string;
}

/**
 * A number field: while focused it shows what is typed, otherwise the stored value; a stored value
 * that is no number is named below it.
 */
export function NumberField({ label, description, unit, value, min, max, onText, className }: NumberFieldProps) {
  const [typed, setTyped] = useState<string | null>(null);
  const stored = typeof value === "number" ? String(value) : "";
  const odd = value !== undefined && value !== null && typeof value !== "number";
  return (
    <div className={className}>
      <NumberInput
        label={label}
        description={description}
        unit={unit}
        min={min}
        max={max}
        value={typed ?? stored}
        onFocus={() => setTyped(stored)}
        onBlur={() => setTyped(null)}
        onChange={(event) => {
          setTyped(event.target.value);
          onText(event.target.value);
        }}
      />
      {odd && <OtherValue value={value} />}
    </div>
  );
}

export interface ChoiceOption {
  value: number | string;
  label: ReactNode;
}

export interface ChoiceFieldProps {
  label?: ReactNode;
  description?: ReactNode;
  value: unknown;
  options: readonly ChoiceOption[];
  onChange: (value: number | string) => void;
  className?: string;
}

/** A drop-down over typed options; a stored value none of them carries is shown as its own option. */
export function ChoiceField({ label, description, value, options, onChange, className }: ChoiceFieldProps) {
  const { t } = useTranslation();
  const text =
    value === undefined || value === null ? "" : typeof value === "object" ? fieldText(value) : String(value);
  return (
    <Select
      label={label}
      description={description}
      className={className}
      options={options}
      value={text}
      unknownValueLabel={(shown) => t("commandEdit.otherValue", { value: shown })}
      onChange={(event) => {
        const chosen = options.find((option) => String(option.value) === event.target.value);
        if (chosen) onChange(chosen.value);
      }}
    />
  );
}

export interface IdFieldProps {
  label: ReactNode;
  type: PickerType;
  value: unknown;
  /** Shown and picked from when the stored value is missing, 0 or no number. */
  fallback: number;
  context: CommandContext | null | undefined;
  onChange: (id: number) => void;
}

export function IdField({ label, type, value, fallback, context, onChange }: IdFieldProps) {
  const id = typeof value === "number" && value !== 0 ? value : fallback;
  const odd = value !== undefined && value !== null && typeof value !== "number";
  return (
    <div>
      <span className={LABEL_CLASS}>{label}</span>
      <DataPickerField type={type} value={id} onChange={onChange} context={context} />
      {odd && <OtherValue value={value} />}
    </div>
  );
}

/** The usual waits, in frames. */
export const WAIT_PRESETS = [15, 30, 60, 120, 180, 300];

export function PresetButtons({
  values,
  label,
  onPick,
}: {
  values: readonly number[];
  label: (value: number) => string;
  onPick: (value: number) => void;
}) {
  return (
    <div className="flex flex-wrap gap-1">
      {values.map((value) => (
        <button key={value} type="button" className={SMALL_BUTTON_CLASS} onClick={() => onPick(value)}>
          {label(value)}
        </button>
      ))}
    </div>
  );
}
