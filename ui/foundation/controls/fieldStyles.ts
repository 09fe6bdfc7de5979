// One look for every form field: label above, hint below, accent-coloured focus.

export type InputSize = "md" | "sm";

const SIZE_CLASSES: Record<InputSize, string> = {
  md: "h-9",
  sm: "h-8",
};

export function fieldClass(size: InputSize = "md", extra = ""): string {
  return [
    "w-full rounded-md border px-3 text-xs outline-none transition-colors",
    "border-slate-300 bg-white text-slate-800",
    "dark:border-white/10 dark:bg-white/5 dark:text-slate-100",
    "focus:border-amber-500 focus:ring-2 focus:ring-amber-500/20",
    "disabled:cursor-not-allowed disabled:opacity-50",
    SIZE_CLASSES[size],
    extra,
  ]
    .filter(Boolean)
    .join(" ");
}

export const LABEL_CLASS = "mb-1 block text-xs font-semibold text-slate-700 dark:text-slate-200";
export const DESCRIPTION_CLASS = "mt-1 text-[10px] text-slate-500 dark:text-slate-400";
