import type { ReactNode } from "react";

export type ToggleAccent = "amber" | "sky" | "emerald";

// Literal class names so the style sheet generator sees them; amber follows the primary colour.
const CHECKED_CLASSES: Record<ToggleAccent, string> = {
  amber: "border-amber-500/30 bg-amber-500/10 text-amber-600 dark:text-amber-400",
  sky: "border-sky-500/30 bg-sky-500/10 text-sky-600 dark:text-sky-400",
  emerald: "border-emerald-500/30 bg-emerald-500/10 text-emerald-600 dark:text-emerald-400",
};

const UNCHECKED_CLASS =
  "border-slate-200 bg-white text-slate-700 dark:border-white/10 dark:bg-white/5 dark:text-slate-200";

export interface ToggleProps {
  checked: boolean;
  onChange: (checked: boolean) => void;
  title?: ReactNode;
  description?: ReactNode;
  accentColor?: ToggleAccent;
  className?: string;
}

export function Toggle({ checked, onChange, title, description, accentColor = "amber", className = "" }: ToggleProps) {
  return (
    <label
      className={[
        "flex cursor-pointer items-start gap-2.5 rounded-lg border px-3 py-2 transition-colors",
        checked ? CHECKED_CLASSES[accentColor] : UNCHECKED_CLASS,
        className,
      ].join(" ")}
    >
      <input
        type="checkbox"
        className="mt-0.5 accent-amber-500"
        checked={checked}
        onChange={(event) => onChange(event.target.checked)}
      />
      <span className="flex min-w-0 flex-col">
        {title !== undefined && <span className="text-xs font-bold">{title}</span>}
        {description !== undefined && (
          <span className="text-[10px] text-slate-500 dark:text-slate-400">{description}</span>
        )}
      </span>
    </label>
  );
}
