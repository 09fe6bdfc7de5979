// Shared shapes of the application shell: screens, tabs and the screen contract.

import type { EngineType } from "../foundation";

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

export type TabId =
  | DatabaseTab
  | "Maps"
  | "SwitchesVariables"
  | "Switches"
  | "Variables"
  | "CommonEvents"
  | "Scripts"
  | "System"
  | "Terms"
  | "Settings"
  | "Engine";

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

export interface EditingScreenProps {
  projectPath: string;
  onDirtyChange: (dirty: boolean) => void;
  onRegisterSave: (save: SaveHandler) => void;
}

export type PlainRecord = Record<string, unknown>;

// Search shapes handed between the screens and the search dialog.
export interface CommandListQuery {
  [key: string]: unknown;
}

export interface GlobalSearchFilter {
  tab?: "switches" | "variables" | "events" | string;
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

export interface SearchResult {
  targetType: "map" | "commonEvent" | string;
  mapFile?: string;
  eventId?: number;
  pageIndex?: number;
  commonEventId?: number;
}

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
