// The one look of a filter box: a magnifier inside, and (when given a label) a button that empties
// the box once something is typed. Every other input attribute goes to the input as it is.
import { forwardRef } from "react";
import type { InputHTMLAttributes } from "react";
import { Search, X } from "lucide-react";
import type { InputSize } from "./fieldStyles";

export type SearchFieldAccent = "amber" | "purple";

export interface SearchFieldProps extends Omit<InputHTMLAttributes<HTMLInputElement>, "value" | "onChange" | "size"> {
  value: string;
  onChange: (value: string) => void;
  /** The clear button's label; without one the box has no clear button. */
  clearLabel?: string;
  inputSize?: InputSize;
  accent?: SearchFieldAccent;
  /** Classes of the box around the input, for its place in a layout. */
  className?: string;
}

// Literal class names so the style sheet generator sees them.
const SIZE_CLASSES: Record<InputSize, { input: string; icon: string; clear: string }> = {
  md: { input: "h-9", icon: "left-2.5", clear: "right-2" },
  sm: { input: "h-8", icon: "left-2", clear: "right-1.5" },
};
const FOCUS_CLASSES: Record<SearchFieldAccent, string> = {
  amber: "focus:border-amber-500",
  purple: "focus:border-purple-500",
};

export const SearchField = forwardRef<HTMLInputElement, SearchFieldProps>(function SearchField(
  { value, onChange, clearLabel, inputSize = "md", accent = "amber", className = "", spellCheck = false, ...rest },
  ref,
) {
  const size = SIZE_CLASSES[inputSize];
  const clearable = clearLabel !== undefined;
  return (
    <div className={`relative ${className}`}>
      <Search
        aria-hidden="true"
        className={`pointer-events-none absolute top-1/2 size-3.5 -translate-y-1/2 text-slate-400 ${size.icon}`}
      />
      <input
        ref={ref}
        value={value}
        onChange={(event) => onChange(event.target.value)}
        spellCheck={spellCheck}
        className={`w-full rounded-md border border-slate-300 bg-white pl-8 text-xs text-slate-800 outline-none dark:border-white/10 dark:bg-white/5 dark:text-slate-100 ${clearable ? "pr-8" : "pr-2"} ${size.input} ${FOCUS_CLASSES[accent]}`}
        {...rest}
      />
      {clearable && value !== "" && (
        <button
          type="button"
          aria-label={clearLabel}
          title={clearLabel}
          onClick={() => onChange("")}
          className={`absolute top-1/2 -translate-y-1/2 rounded p-0.5 text-slate-400 hover:text-slate-600 ${size.clear}`}
        >
          <X size={14} />
        </button>
      )}
    </div>
  );
});
SearchField.displayName = "SearchField";
