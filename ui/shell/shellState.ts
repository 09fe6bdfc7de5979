// The application root's state, and the store the shell's objects keep it in.
import type { EngineType, PlaytestStatus, ScriptFileEntry } from "../foundation/host/services";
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

/**
 * The shell's state, which the root draws, and the count of project opens, so that the work of an
 * open overtaken by another stops at its next step. Every object of the shell writes through here.
 */
export class ShellStore {
  private state: ShellState = INITIAL_STATE;
  private readonly listeners = new Set<() => void>();
  private openRun = 0;

  readonly getState = (): ShellState => this.state;

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  set(patch: Partial<ShellState>): void {
    this.state = { ...this.state, ...patch };
    for (const listener of this.listeners) listener();
  }

  /** Starts a project open; the answer tells, when asked later, whether it is still the latest. */
  beginRun(): () => boolean {
    this.openRun += 1;
    return this.currentRun();
  }

  /** The same check for the open under way now. */
  currentRun(): () => boolean {
    const run = this.openRun;
    return () => run === this.openRun;
  }
}
