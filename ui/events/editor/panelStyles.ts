// The look of the event editor's panels.
export const PANEL_CLASS = "rounded-lg border border-slate-200 p-3 dark:border-white/10";
export const PANEL_TITLE_CLASS = "text-xs font-bold tracking-wide text-slate-700 uppercase dark:text-slate-200";
