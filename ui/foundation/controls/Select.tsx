import { forwardRef, useId } from "react";
import type { ReactNode, SelectHTMLAttributes } from "react";
import { ChevronDown } from "lucide-react";
import { FieldFrame } from "./FieldFrame";
import { fieldClass } from "./fieldStyles";
import type { InputSize } from "./fieldStyles";

export interface SelectOption {
  value: string | number;
  label: ReactNode;
}

export interface SelectProps extends Omit<SelectHTMLAttributes<HTMLSelectElement>, "size"> {
  label?: ReactNode;
  description?: ReactNode;
  options?: readonly SelectOption[];
  inputSize?: InputSize;
  /**
   * With `options`: how to show a `value` that none of them carries. Given, that value gets an
   * option of its own, so the drop-down never shows (or later sends) another option in its place.
   */
  unknownValueLabel?: (value: string) => ReactNode;
}

/** The options to show: the given ones, plus the current value when none of them carries it. */
export function optionsWithValue(
  options: readonly SelectOption[],
  value: unknown,
  unknownValueLabel: ((value: string) => ReactNode) | undefined,
): readonly SelectOption[] {
  if (!unknownValueLabel || value === undefined || value === null || Array.isArray(value)) return options;
  const text = String(value);
  if (options.some((option) => String(option.value) === text)) return options;
  return [...options, { value: text, label: unknownValueLabel(text) }];
}

export const Select = forwardRef<HTMLSelectElement, SelectProps>(function Select(
  { label, description, options, inputSize = "md", className, children, id, unknownValueLabel, ...rest },
  ref,
) {
  const autoId = useId();
  const selectId = id ?? autoId;
  return (
    <FieldFrame label={label} description={description} htmlFor={selectId} className={className}>
      <div className="relative">
        <select ref={ref} id={selectId} className={fieldClass(inputSize, "appearance-none pr-8")} {...rest}>
          {options
            ? optionsWithValue(options, rest.value, unknownValueLabel).map((option) => (
                <option key={String(option.value)} value={option.value}>
                  {option.label}
                </option>
              ))
            : children}
        </select>
        <ChevronDown
          aria-hidden="true"
          className="pointer-events-none absolute top-1/2 right-2.5 size-3.5 -translate-y-1/2 text-slate-400"
        />
      </div>
    </FieldFrame>
  );
});
Select.displayName = "Select";
