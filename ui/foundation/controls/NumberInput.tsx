import { forwardRef, useId } from "react";
import type { InputHTMLAttributes, ReactNode } from "react";
import { FieldFrame } from "./FieldFrame";
import { fieldClass } from "./fieldStyles";
import type { InputSize } from "./fieldStyles";

export interface NumberInputProps extends Omit<InputHTMLAttributes<HTMLInputElement>, "size" | "type"> {
  label?: ReactNode;
  description?: ReactNode;
  unit?: ReactNode;
  inputSize?: InputSize;
}

export const NumberInput = forwardRef<HTMLInputElement, NumberInputProps>(function NumberInput(
  { label, description, unit, inputSize = "md", className, id, ...rest },
  ref,
) {
  const autoId = useId();
  const inputId = id ?? autoId;
  const hasUnit = unit !== undefined && unit !== null && unit !== "";
  return (
    <FieldFrame label={label} description={description} htmlFor={inputId} className={className}>
      <div className="relative">
        <input
          ref={ref}
          id={inputId}
          type="number"
          className={fieldClass(inputSize, hasUnit ? "pr-8 font-mono" : "font-mono")}
          {...rest}
        />
        {hasUnit && (
          <span className="pointer-events-none absolute top-1/2 right-3 -translate-y-1/2 font-mono text-xs text-slate-400">
            {unit}
          </span>
        )}
      </div>
    </FieldFrame>
  );
});
NumberInput.displayName = "NumberInput";
