import type { ReactNode } from "react";
import { DESCRIPTION_CLASS, LABEL_CLASS } from "./fieldStyles";

interface FieldFrameProps {
  label?: ReactNode;
  description?: ReactNode;
  htmlFor?: string;
  className?: string;
  children: ReactNode;
}

/** Label above and hint below a field. */
export function FieldFrame({ label, description, htmlFor, className, children }: FieldFrameProps) {
  return (
    <div className={className}>
      {label !== undefined && label !== null && label !== "" && (
        <label htmlFor={htmlFor} className={LABEL_CLASS}>
          {label}
        </label>
      )}
      {children}
      {description !== undefined && description !== null && description !== "" && (
        <p className={DESCRIPTION_CLASS}>{description}</p>
      )}
    </div>
  );
}
