// Shared shapes of the application shell: screens, tabs and the screen contract.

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
