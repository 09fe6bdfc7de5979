// Opening a project: the folder checked first (a folder that is no game project stays shut), the
// shown screen saved before another project opens, the engine found, the first unpack or the
// external-change banner, the lists read while the loading screen shows, the first screen's
// files read ahead, and the sidebar's counts once that screen has drawn. An open overtaken by
// another stops at its next step. While the project is open, a focus of the window checks for
// changes made outside.
import i18next from "i18next";
import { checkWatchedFiles } from "../foundation/host/outsideEdits";
import {
  askYesNo,
  checkProjectSync,
  detectEngineType,
  getDefaultProjectPath,
  readProjectFile,
} from "../foundation/host/services";
import type { EngineType, ProjectSyncStatus } from "../foundation/host/services";
import { bannerFrom, checkProjectFolder } from "./projectCheck";
import type { ProjectFiles } from "./projectFiles";
import type { ProjectSync } from "./projectSync";
import { addRecentProject, loadRecentProjects, removeRecentProject } from "./recentProjects";
import type { ShellNotices } from "./shellNotices";
import { NO_RUNNER, type ShellState, type ShellStore } from "./shellState";
import type { ShownScreen } from "./shownScreen";
import { atLeast, sleep } from "./timing";

const LOADING_MIN_MS = 400;
// The counts wait for the first screen's drawing, but not longer than this.
const COUNTS_WAIT_MS = 30_000;

function t(key: string, options?: Record<string, unknown>): string {
  return i18next.t(key, options);
}

/**
 * The files the screen about to be shown reads first (it may start what it first draws with as
 * well); the screens' module is loaded lazily.
 */
export type FirstScreenReads = (state: ShellState) => Promise<readonly string[]>;

/** What the root adds to the opening of every project. */
export interface OpeningOptions {
  firstScreenReads?: FirstScreenReads;
}

/** The shell's objects an opening works with. */
export interface OpeningParts {
  store: ShellStore;
  notices: ShellNotices;
  screen: ShownScreen;
  files: ProjectFiles;
  sync: ProjectSync;
}

export class ProjectOpening {
  private readonly store: ShellStore;
  private readonly firstScreenReads: FirstScreenReads;

  constructor(
    private readonly parts: OpeningParts,
    options: OpeningOptions = {},
  ) {
    this.store = parts.store;
    this.firstScreenReads = options.firstScreenReads ?? (async () => []);
  }

  async start(): Promise<void> {
    const path = await getDefaultProjectPath();
    if (path) await this.openProject(path);
  }

  /** Opening from the welcome screen or the header: unsaved changes are saved first. */
  readonly requestProject = async (path: string): Promise<void> => {
    const verdict = await checkProjectFolder(path);
    if (verdict.kind !== "project") return this.refuseFolder(path, verdict.kind === "missing");
    const { projectPath, dirty, currentTab } = this.store.getState();
    if (projectPath !== "" && dirty) {
      if (!(await this.parts.screen.autoSave(currentTab))) return;
    }
    await this.openChecked(path, verdict.sync);
  };

  /** Opens a project folder (the empty path closes the project); a folder that is none stays shut. */
  async openProject(path: string): Promise<void> {
    if (path === "") return this.openChecked("", null);
    const verdict = await checkProjectFolder(path);
    if (verdict.kind !== "project") return this.refuseFolder(path, verdict.kind === "missing");
    await this.openChecked(path, verdict.sync);
  }

  /** Nothing opens and nothing is written; a recent entry whose folder is gone may go. */
  private async refuseFolder(path: string, missing: boolean): Promise<void> {
    this.parts.notices.showToast(t("app.notAProject", { path }), "error");
    const recent = path.trim();
    if (!missing || !loadRecentProjects().includes(recent)) return;
    if (await askYesNo(t("welcome.removeMissingRecent", { path: recent }))) {
      removeRecentProject(recent);
      this.store.set({ recentVersion: this.store.getState().recentVersion + 1 });
    }
  }

  private async openChecked(path: string, sync: ProjectSyncStatus | null): Promise<void> {
    const { screen, files } = this.parts;
    const alive = this.store.beginRun();
    const drawn = screen.nextDrawn();
    screen.forget();
    this.store.set({
      projectPath: path,
      engineType: "unknown",
      counts: {},
      scripts: [],
      mapFiles: [],
      iconSetBase64: "",
      dirty: false,
      syncBanner: null,
      loadingProject: false,
      mapTarget: null,
      commonEventTarget: null,
      screenGeneration: this.store.getState().screenGeneration + 1,
    });
    if (path === "" || !sync) {
      this.store.set({ playtestStatus: NO_RUNNER });
      return;
    }
    addRecentProject(path);
    this.parts.sync.dataMatchesFiles(path);
    this.store.set({ loadingProject: true });
    // The code the open project needs loads while its checks run.
    void files.loadDocuments().catch(() => {});

    try {
      let engine: EngineType = sync.engine_type ?? "unknown";
      if (engine === "unknown") engine = await detectEngineType(path);
      if (!alive()) return;
      this.store.set({ engineType: engine });
      if (sync.has_data && !sync.has_yaml) await this.parts.sync.autoUnpack(path);
      else if (sync.rvdata_newer) this.store.set({ syncBanner: bannerFrom(sync) });
    } catch (error) {
      console.error("Failed to check project sync:", error);
    }
    if (!alive()) return;

    // From here on (the unpack has written what it writes) the lists, the counts and the first
    // screen read each file once.
    const endSharing = files.shareOpeningReads(path);
    // The runner's status is not needed for the lists: it comes when it comes.
    void this.parts.sync.refreshPlaytestStatus();
    let yamlFiles: string[] | null = null;
    await atLeast(
      (async () => {
        yamlFiles = await files.loadProjectLists(path);
        if (alive()) void this.readFirstScreenFiles(path);
      })(),
      LOADING_MIN_MS,
    );
    if (!alive()) return endSharing();
    this.store.set({ loadingProject: false });
    void this.countsAfterFirstScreen(path, yamlFiles, drawn, endSharing);
  }

  /** Reads what the screen to be shown reads first, while the loading screen shows (reads are shared). */
  private async readFirstScreenFiles(path: string): Promise<void> {
    try {
      const files = await this.firstScreenReads(this.store.getState());
      for (const file of files) readProjectFile(path, file).catch(() => {});
    } catch (error) {
      console.error("Failed to read ahead:", error);
    }
  }

  /** The counts come once the first screen has drawn, which reads its own files first. */
  private async countsAfterFirstScreen(
    path: string,
    yamlFiles: readonly string[] | null,
    drawn: Promise<void>,
    endSharing: () => void,
  ): Promise<void> {
    const alive = this.store.currentRun();
    try {
      await Promise.race([drawn, sleep(COUNTS_WAIT_MS)]);
      if (yamlFiles && alive()) await this.parts.files.loadCounts(path, yamlFiles);
    } finally {
      endSharing();
    }
  }

  /** When the window regains focus: the engine's data, and the files the shown screen read. */
  readonly checkOutsideChanges = async (): Promise<void> => {
    const path = this.store.getState().projectPath;
    if (path === "") return;
    try {
      const sync = await checkProjectSync(path);
      if (sync.rvdata_newer && this.store.getState().projectPath === path)
        this.store.set({ syncBanner: bannerFrom(sync) });
    } catch {
      // A failed background check changes nothing.
    }
    if (!this.store.getState().busy && this.store.getState().projectPath === path) await checkWatchedFiles(path);
  };
}
