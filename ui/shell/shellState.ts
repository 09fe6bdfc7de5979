// The application root's state, as the shell controller keeps it.
import type { Document } from "yaml";
import { EMPTY_HISTORY, type History } from "../foundation/history";
import type { EngineType, PlaytestStatus, ScriptFileEntry } from "../foundation/services";
import type { Counts, TabId } from "./shellTypes";
import type { ToastMessage } from "./Toast";
import type { GlobalSearchFilter } from "../search";
import type { MapNavigationTarget } from "../map";
import type { PlainRecord } from "../foundation";

export const NO_RUNNER: PlaytestStatus = { available: false, runner_name: null, runner_type: null };

export interface Overlay {
  title: string;
  description?: string;
}

/** The database tab's history: one entry per burst of edits to one item, by its id. */
export type UndoState = History<unknown>;
export const EMPTY_UNDO: UndoState = EMPTY_HISTORY;

export interface ShellState {
  projectPath: string;
  engineType: EngineType;
  currentTab: TabId;
  databaseItems: PlainRecord[];
  databaseDoc: Document | null;
  undo: UndoState;
  dirty: boolean;
  iconSetBase64: string;
  scripts: ScriptFileEntry[];
  mapFiles: string[];
  counts: Counts;
  syncBanner: { newerFile?: string } | null;
  playtestStatus: PlaytestStatus;
  busy: boolean;
  loadingProject: boolean;
  exporting: boolean;
  saving: boolean;
  unpacking: boolean;
  overlay: Overlay | null;
  searchOpen: boolean;
  searchFilter: GlobalSearchFilter | null;
  mapTarget: MapNavigationTarget | null;
  commonEventTarget: number | null;
  toast: ToastMessage | null;
  /** Bumped whenever the screens must be created afresh (another project, files replaced). */
  screenGeneration: number;
  /** Bumped when the shell changed the recent-project list, so that the welcome screen reads it again. */
  recentVersion: number;
}

export const INITIAL_STATE: ShellState = {
  projectPath: "",
  engineType: "unknown",
  currentTab: "Maps",
  databaseItems: [],
  databaseDoc: null,
  undo: EMPTY_UNDO,
  dirty: false,
  iconSetBase64: "",
  scripts: [],
  mapFiles: [],
  counts: {},
  syncBanner: null,
  playtestStatus: NO_RUNNER,
  busy: false,
  loadingProject: false,
  exporting: false,
  saving: false,
  unpacking: false,
  overlay: null,
  searchOpen: false,
  searchFilter: null,
  mapTarget: null,
  commonEventTarget: null,
  toast: null,
  screenGeneration: 0,
  recentVersion: 0,
};
