// The application root's state, as the shell controller keeps it.
import type { EngineType, PlaytestStatus, ScriptFileEntry } from "../foundation/services";
import type { Counts, TabId } from "./shellTypes";
import type { ToastMessage } from "./Toast";
import type { GlobalSearchFilter } from "../search";
import type { MapNavigationTarget } from "../map";

export const NO_RUNNER: PlaytestStatus = {
  available: false,
  runner_name: null,
  runner_type: null,
  runner_path: null,
  runner_from_project: false,
};

export interface Overlay {
  title: string;
  description?: string;
}

export interface ShellState {
  projectPath: string;
  engineType: EngineType;
  currentTab: TabId;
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
