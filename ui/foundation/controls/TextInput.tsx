import { forwardRef, useId } from "react";
import type { InputHTMLAttributes, ReactNode } from "react";
import { FieldFrame } from "./FieldFrame";
import { fieldClass } from "./fieldStyles";
import type { InputSize } from "./fieldStyles";

export interface TextInputProps extends Omit<InputHTMLAttributes<HTMLInputElement>, "size"> {
  label?: ReactNode;
  description?: ReactNode;
  inputSize?: InputSize;
}

export const TextInput = forwardRef<HTMLInputElement, TextInputProps>(function TextInput(
  { label, description, inputSize = "md", className, id, type = "text", ...rest },
  ref,
) {
  const autoId = useId();
  const inputId = id ?? autoId;
  return (
    <FieldFrame label={label} description={description} htmlFor={inputId} className={className}>
      <input
        ref={ref}
        id={inputId}
        type={type}
        autoCapitalize="off"
        autoCorrect="off"
        spellCheck={false}
        className={fieldClass(inputSize)}
        {...rest}
      />
    </FieldFrame>
  );
});
TextInput.displayName = "TextInput";
