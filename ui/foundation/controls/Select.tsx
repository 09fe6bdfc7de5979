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
}

export const Select = forwardRef<HTMLSelectElement, SelectProps>(function Select(
  { label, description, options, inputSize = "md", className, children, id, ...rest },
  ref,
) {
  const autoId = useId();
  const selectId = id ?? autoId;
  return (
    <FieldFrame label={label} description={description} htmlFor={selectId} className={className}>
      <div className="relative">
        <select ref={ref} id={selectId} className={fieldClass(inputSize, "appearance-none pr-8")} {...rest}>
          {options
            ? options.map((option) => (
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
