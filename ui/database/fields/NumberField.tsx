import { useState } from "react";
import type { ChangeEvent, ReactNode } from "react";
import { NumberInput } from "../../foundation/controls";
import { shownNumber, typedInteger } from "../model/numbers";

export interface NumberFieldProps {
  label?: ReactNode;
  value: unknown;
  fallback: number;
  min?: number;
  max?: number;
  unit?: string;
  onValue: (value: number) => void;
  testId?: string;
}

interface Draft {
  text: string;
  /** The stored value the text stands for; the draft goes when the value changes otherwise. */
  value: number | string;
}

/**
 * A number field that writes the typed integer, the fallback for an empty field, and nothing for
 * a refused number or a half-typed one. Until it loses the focus it keeps the text as typed (a
 * lone "-", an emptied field), as long as the stored value is the one that text stands for.
 */
export function NumberField({ label, value, fallback, min, max, unit, onValue, testId }: NumberFieldProps) {
  const [draft, setDraft] = useState<Draft | null>(null);
  const stored = shownNumber(value, fallback);

  const change = (event: ChangeEvent<HTMLInputElement>) => {
    const text = event.target.value;
    if (event.target.validity?.badInput) {
      setDraft({ text, value: stored });
      return;
    }
    const typed = typedInteger(text, fallback);
    // A refused number shows the stored value again at once.
    setDraft(typed === null ? null : { text, value: typed });
    if (typed !== null) onValue(typed);
  };

  const shown = draft !== null && draft.value === stored ? draft.text : stored;
  return (
    <NumberInput
      label={label}
      value={shown}
      min={min}
      max={max}
      unit={unit}
      onChange={change}
      onBlur={() => setDraft(null)}
      data-testid={testId}
    />
  );
}
