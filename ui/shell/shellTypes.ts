// Shared shapes of the application shell: screens, tabs and the screen contract.

import type { EngineType, PlainRecord } from "../foundation";
import type { CommandListSource } from "../search";

export const DATABASE_TABS = [
  "Items",
  "Weapons",
  "Armors",
  "Actors",
  "Classes",
  "Skills",
  "Enemies",
  "Troops",
  "States",
  "Animations",
  "Tilesets",
] as const;

export type DatabaseTab = (typeof DATABASE_TABS)[number];

/** Every tab the shell can show; "Switches", "Variables" and "Engine" open another tab's screen. */
export const TAB_IDS = [
  ...DATABASE_TABS,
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

export type TabId = (typeof TAB_IDS)[number];

export type CountKey = TabId;
export type Counts = Partial<Record<CountKey, number>>;

export function isDatabaseTab(tab: string): tab is DatabaseTab {
  return (DATABASE_TABS as readonly string[]).includes(tab);
}

/**
 * What a screen's save reports: the project-relative files it wrote. An empty list means it had
 * nothing to write; `undefined` means the screen does not say, and the shell names the tab.
 */
export type SavedFiles = readonly string[] | undefined;
export type SaveHandler = () => Promise<SavedFiles | void>;

/** The kinds of notice a screen can show in the shell's toast. */
export type NoticeType = "info" | "success" | "error";

/** A screen's own undo and redo, which the shell's Cmd/Ctrl+Z, +Shift+Z and +Y call while it is shown. */
export interface ScreenHistory {
  undo: () => void;
  redo: () => void;
}

/**
 * The screen contract: what the shell hands every editing screen (the screen list in
 * `screenList.tsx` passes it on).
 *
 * - `onDirtyChange(dirty)`: the screen has unsaved changes, or none. The shell keeps its flag set
 *   when the screen reports a change while a save runs, so report every change made during a
 *   save again, and do not clear your own flag for it.
 * - `onRegisterSave(save)`: the function the shell calls to save the screen (the save shortcut,
 *   before a switch, an export or a playtest); call again whenever it changes, the latest wins.
 * - `onNotify(text, type)`: shows `text` in the shell's toast (type "info" when omitted).
 * - `onRegisterHistory(history | null)`: the screen's undo and redo for the shell's keys; without
 *   one, the keys do nothing on that screen (the database tabs use the shell's own history).
 *
 * A navigation target (a map event, a common event) can arrive for the screen already shown:
 * the shell hands it over without saving, so a screen that has unsaved changes must keep them
 * (save first, or select the target without reloading).
 */
export interface EditingScreenProps {
  projectPath: string;
  engineType: EngineType;
  onDirtyChange: (dirty: boolean) => void;
  onRegisterSave: (save: SaveHandler) => void;
  onNotify: (text: string, type?: NoticeType) => void;
  onRegisterHistory: (history: ScreenHistory | null) => void;
}

export type { PlainRecord };

// Search shapes handed between the screens and the search dialog.
export type { CommandListSource };

/** A find-matching-commands request: what is named in the dialog, the list, and where it came from. */
export interface CommandListQuery {
  name: string;
  list: readonly unknown[];
  source: CommandListSource;
}

export interface GlobalSearchFilter {
  tab?: "switches" | "variables" | "commands" | "events" | "assets";
  targetId?: number;
  commandList?: CommandListQuery;
  scopeMapId?: number;
  scopeMapFile?: string;
}

export interface MapNavigationTarget {
  mapFile: string;
  eventId?: number;
  pageIndex?: number;
  openEditor: boolean;
}

/** One search hit; the shell reads `targetType`, `mapFile`, `eventId`, `pageIndex`, `commonEventId`. */
export type { SearchResult } from "../search";

/** One row of a context's maps, common events, items or actors. */
export interface NamedEntry {
  id: number;
  name: string;
}

/**
 * What command lines, command dialogs and pickers read to show names instead of bare ids. The map
 * workspace and the common-events editor build full ones; the search builds a reduced one, so
 * every field may be missing.
 */
export interface CommandContext {
  projectPath?: string;
  engineType?: EngineType;
  mapFiles?: readonly string[];
  maps?: readonly NamedEntry[];
  /** System's name lists as they are: index = id, entry 0 holds no name. */
  switches?: readonly (string | null)[];
  variables?: readonly (string | null)[];
  commonEvents?: readonly NamedEntry[];
  items?: readonly NamedEntry[];
  actors?: readonly NamedEntry[];
  /** Each resolves once the project file is written and rejects with the error text otherwise. */
  onRenameSwitch?: (id: number, name: string) => Promise<void>;
  onRenameVariable?: (id: number, name: string) => Promise<void>;
  onRenameCommonEvent?: (id: number, name: string) => Promise<void>;
}
