// The shell's own shapes: its tabs and the counts its sidebar shows.

import type { DatabaseTab } from "../database";

/**
 * The shell's tabs besides the database's, which the database lists; "Switches", "Variables"
 * and "Engine" open another tab's screen.
 */
export const SCREEN_TABS = [
  "Maps",
  "SwitchesVariables",
  "Switches",
  "Variables",
  "CommonEvents",
  "Scripts",
  "System",
  "Terms",
  "Settings",
  "Engine",
] as const;

/** Every tab the shell can show. */
export type TabId = DatabaseTab | (typeof SCREEN_TABS)[number];

export type CountKey = TabId;
export type Counts = Partial<Record<CountKey, number>>;
