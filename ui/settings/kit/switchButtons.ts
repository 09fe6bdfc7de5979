// The look of the settings' two-way switches: the chosen button filled, the others plain.
export const SWITCH_BUTTON = "flex items-center gap-1.5 rounded-md px-3 py-1.5 text-xs font-semibold";
export const CHOSEN = "bg-amber-500 text-white";
export const NOT_CHOSEN = "text-slate-600 hover:bg-slate-200 dark:text-slate-300 dark:hover:bg-white/10";
