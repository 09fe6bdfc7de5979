import { useRef, useState } from "react";
import type { ReactNode } from "react";
import { NumberInput } from "../../foundation/controls";
import { typedInteger } from "../model/numbers";

export interface CommittedNumberFieldProps {
  label?: ReactNode;
  value: number;
  fallback: number;
  min?: number;
  max?: number;
  /** The typed integer, once the user presses Enter or leaves the field; may ask first. */
  onCommit: (value: number) => void | Promise<void>;
  testId?: string;
}

/**
 * A number field for a value that takes effect only when committed, such as a list's length:
 * typing "10" over "5" passes through "1", which must not cut the list. The text stays as typed
 * until Enter or leaving the field hands it on; the shown value then follows the stored one.
 */
export function CommittedNumberField({
  label,
  value,
  fallback,
  min,
  max,
  onCommit,
  testId,
}: CommittedNumberFieldProps) {
  const [draft, setDraft] = useState<string | null>(null);
  // A question the commit asks takes the focus away: that blur must not commit a second time.
  const committing = useRef(false);

  const commit = async () => {
    if (draft === null || committing.current) return;
    committing.current = true;
    const typed = typedInteger(draft, fallback);
    try {
      if (typed !== null && typed !== value) await onCommit(typed);
    } finally {
      committing.current = false;
      setDraft(null);
    }
  };

  return (
    <NumberInput
      label={label}
      value={draft ?? value}
      min={min}
      max={max}
      onChange={(event) => setDraft(event.target.value)}
      onKeyDown={(event) => {
        if (event.key !== "Enter") return;
        event.preventDefault();
        void commit();
      }}
      onBlur={() => void commit()}
      data-testid={testId}
    />
  );
}
