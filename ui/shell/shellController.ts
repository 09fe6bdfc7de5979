// The application root's state and the flows that concern more than one screen: opening a
// project, saving, switching screens, packing, unpacking, playtests, the shown screen's undo.
import i18next from "i18next";
import { checkWatchedFiles } from "../foundation/outsideEdits";
import {
  askYesNo,
  checkPlaytestStatus,
  checkProjectSync,
  clearProjectCaches,
  detectEngineType,
  dismissProjectSync,
  getDefaultProjectPath,
  listScriptFiles,
  projectWriteCount,
  readFileBase64,
  readProjectFile,
  runPlaytest,
  runRvpacker,
  shareReadsWhileOpening,
} from "../foundation/services";
import type { EngineType, ProjectSyncStatus } from "../foundation/services";
import { hostAnswer, hostErrorText, hostText, type HostAnswer } from "./hostAnswers";
import { bannerFrom, checkProjectFolder, yamlNewerThanData } from "./projectCheck";
import { addRecentProject, loadRecentProjects, removeRecentProject } from "./recentProjects";
import { INITIAL_STATE, NO_RUNNER, type ShellState } from "./shellState";
import type { TabId } from "./shellTypes";
import { atLeast, sleep } from "./timing";
import type { ToastMessage, ToastType } from "./Toast";
import type {
  CommandListQuery,
  EditingScreenProps,
  NoticeType,
  ScreenHistory,
  SaveHandler,
  SavedFiles,
} from "../foundation";
import type { GlobalSearchFilter, SearchResult } from "../search";
import type { MapNavigationTarget } from "../map";

export { INITIAL_STATE, NO_RUNNER } from "./shellState";
export type { Overlay, ShellState } from "./shellState";

type ProjectDocuments = typeof import("./projectDocuments");

const LOADING_MIN_MS = 400;
const AUTO_UNPACK_MIN_MS = 600;
const SYNC_MIN_MS = 800;
const DRAW_PAUSE_MS = 60;
// The counts wait for the first screen's drawing, but not longer than this.
const COUNTS_WAIT_MS = 30_000;

function t(key: string, options?: Record<string, unknown>): string {
  return i18next.t(key, options);
}

function baseName(path: string): string {
  return path.slice(path.lastIndexOf("/") + 1);
}

/** The names a toast shows for what a save wrote; the tab's own name when the screen did not say. */
export function savedFilesLabel(files: SavedFiles, fallback: string): string {
  return files === undefined ? fallback : files.map(baseName).join(", ");
}

/**
 * The files the screen about to be shown reads first (it may start what it first draws with as
 * well); the screens' module is loaded lazily.
 */
export type FirstScreenReads = (state: ShellState) => Promise<readonly string[]>;

/** What the project area does when an opened project is ready, and when a project is left. */
export interface ProjectHooks {
  /** The first screen is drawn and the sidebar's counts are filled: work for later may start. */
  projectReady?(state: ShellState): void;
  /** The open project is closed, or another opens: nothing kept for it is wanted any more. */
  projectLeft?(): void;
}

export class ShellController {
  constructor(
    private readonly firstScreenReads: FirstScreenReads = async () => [],
    private readonly hooks: ProjectHooks = {},
  ) {}

  private state: ShellState = INITIAL_STATE;
  private readonly listeners = new Set<() => void>();
  private registeredSave: SaveHandler | null = null;
  private registeredHistory: ScreenHistory | null = null;
  /** Counts the changes reported, so that a save keeps the dirty flag for one made meanwhile. */
  private changes = 0;
  /** Counts project opens, so that a run overtaken by another open stops at its next step. */
  private openRun = 0;
  /** The page's write count when Data last matched the files (opened, packed). */
  private packedWrites = 0;
  // The map the Maps tab shows, so that it opens again when the screens start afresh.
  private openMapFile: string | null = null;
  /** The YAML documents' code, there from the first project on. */
  private documents: ProjectDocuments | null = null;
  /** Resolved when the screen shown after an open has drawn what it opened with. */
  private firstDrawn = deferred();
  /** Ends the sharing of the opening's reads (files replaced on disk must be read again). */
  private endOpeningShare: () => void = () => {};

  readonly getState = (): ShellState => this.state;

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  private set(patch: Partial<ShellState>): void {
    this.state = { ...this.state, ...patch };
    for (const listener of this.listeners) listener();
  }

  private currentRun(): () => boolean {
    const run = this.openRun;
    return () => run === this.openRun;
  }

  // ---- screen contract ----

  readonly setDirty = (dirty: boolean): void => {
    if (dirty) this.changes += 1;
    if (this.state.dirty !== dirty) this.set({ dirty });
  };

  readonly registerSave = (save: SaveHandler): void => {
    this.registeredSave = save;
  };

  readonly registerHistory = (history: ScreenHistory | null): void => {
    this.registeredHistory = history;
  };

  readonly notify = (text: string, type: NoticeType = "info"): void => this.showToast(text, type);

  /** The screen contract for the shown screen. */
  screenContract(state: ShellState): EditingScreenProps {
    return {
      projectPath: state.projectPath,
      engineType: state.engineType,
      onDirtyChange: this.setDirty,
      onRegisterSave: this.registerSave,
      onNotify: this.notify,
      onRegisterHistory: this.registerHistory,
      onDrawn: this.screenDrawn,
    };
  }

  readonly screenDrawn = (): void => this.firstDrawn.resolve();

  /** Forgets the shown screen's save and history (it goes away). */
  private forgetScreen(): void {
    this.registeredSave = null;
    this.registeredHistory = null;
  }

  /** Marks the start of a save; `changedSince(mark)` then tells whether a change came meanwhile. */
  private saveMark(): number {
    return this.changes;
  }

  private changedSince(mark: number): boolean {
    return this.changes !== mark;
  }

  readonly showToast = (text: string, type: ToastType = "info", duration?: number): void => {
    this.set({ toast: duration === undefined ? { text, type } : { text, type, duration } });
  };

  readonly dismissToast = (): void => this.set({ toast: null });

  // ---- start and opening ----

  async start(): Promise<void> {
    const path = await getDefaultProjectPath();
    if (path) await this.openProject(path);
  }

  /** Opening from the welcome screen or the header: unsaved changes are saved first. */
  readonly requestProject = async (path: string): Promise<void> => {
    const verdict = await checkProjectFolder(path);
    if (verdict.kind !== "project") return this.refuseFolder(path, verdict.kind === "missing");
    if (this.state.projectPath !== "" && this.state.dirty) {
      if (!(await this.autoSave(this.state.currentTab))) return;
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
    this.showToast(t("app.notAProject", { path }), "error");
    const recent = path.trim();
    if (!missing || !loadRecentProjects().includes(recent)) return;
    if (await askYesNo(t("welcome.removeMissingRecent", { path: recent }))) {
      removeRecentProject(recent);
      this.set({ recentVersion: this.state.recentVersion + 1 });
    }
  }

  private async openChecked(path: string, sync: ProjectSyncStatus | null): Promise<void> {
    if (this.state.projectPath !== "") this.hooks.projectLeft?.();
    this.openRun += 1;
    const alive = this.currentRun();
    this.firstDrawn = deferred();
    this.forgetScreen();
    this.set({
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
      screenGeneration: this.state.screenGeneration + 1,
    });
    if (path === "" || !sync) {
      this.set({ playtestStatus: NO_RUNNER });
      return;
    }
    addRecentProject(path);
    this.packedWrites = projectWriteCount(path);
    this.set({ loadingProject: true });
    // The code the open project needs loads while its checks run.
    void this.loadDocuments().catch(() => {});

    try {
      let engine: EngineType = sync.engine_type ?? "unknown";
      if (engine === "unknown") engine = await detectEngineType(path);
      if (!alive()) return;
      this.set({ engineType: engine });
      if (sync.has_data && !sync.has_yaml) await this.autoUnpack(path);
      else if (sync.rvdata_newer) this.set({ syncBanner: bannerFrom(sync) });
    } catch (error) {
      console.error("Failed to check project sync:", error);
    }
    if (!alive()) return;

    // From here on (the unpack has written what it writes) the lists, the counts and the first
    // screen read each file once.
    const endSharing = shareReadsWhileOpening(path);
    this.endOpeningShare = endSharing;
    // The runner's status is not needed for the lists: it comes when it comes.
    void this.refreshPlaytestStatus();
    let yamlFiles: string[] | null = null;
    await atLeast(
      (async () => {
        yamlFiles = await this.loadProjectLists(path);
        if (alive()) void this.readFirstScreenFiles(path);
      })(),
      LOADING_MIN_MS,
    );
    if (!alive()) return endSharing();
    this.set({ loadingProject: false });
    void this.countsAfterFirstScreen(path, yamlFiles, endSharing);
  }

  /** Reads what the screen to be shown reads first, while the loading screen shows (reads are shared). */
  private async readFirstScreenFiles(path: string): Promise<void> {
    try {
      const files = await this.firstScreenReads(this.state);
      for (const file of files) readProjectFile(path, file).catch(() => {});
    } catch (error) {
      console.error("Failed to read ahead:", error);
    }
  }

  /** The counts come once the first screen has drawn, which reads its own files first. */
  private async countsAfterFirstScreen(
    path: string,
    yamlFiles: readonly string[] | null,
    endSharing: () => void,
  ): Promise<void> {
    const alive = this.currentRun();
    try {
      await Promise.race([this.firstDrawn.promise, sleep(COUNTS_WAIT_MS)]);
      if (yamlFiles && alive()) await this.loadCounts(path, yamlFiles);
    } finally {
      endSharing();
      if (alive()) this.hooks.projectReady?.(this.state);
    }
  }

  private async autoUnpack(path: string): Promise<void> {
    const description = t("sync.autoUnpacking");
    // The overlay tells what runs; the toast says how it ended.
    this.set({ busy: true, overlay: { title: t("app.syncingFromRpgMaker"), description } });
    this.showToast(description, "info", 0);
    try {
      await atLeast(runRvpacker("unpack", path), AUTO_UNPACK_MIN_MS);
      this.showToast(t("sync.autoUnpackSuccess"), "success");
    } catch (error) {
      this.showToast(t("app.unpackFailed", { error: hostErrorText(error) }), "error");
    } finally {
      clearProjectCaches();
      this.set({ busy: false, overlay: null });
    }
  }

  /** Reloads the lists, counts and icon sheet of the open project. */
  readonly reloadProjectLists = async (): Promise<void> => {
    const path = this.state.projectPath;
    const files = await this.loadProjectLists(path);
    if (files) await this.loadCounts(path, files);
  };

  private async loadDocuments(): Promise<ProjectDocuments> {
    this.documents ??= await import("./projectDocuments");
    return this.documents;
  }

  /** The lists; the YAML file names once listed (null when the listing failed). */
  private async loadProjectLists(path: string): Promise<string[] | null> {
    if (path === "") {
      this.set({ iconSetBase64: "", scripts: [], mapFiles: [], counts: {} });
      return null;
    }
    const alive = this.currentRun();
    const { loadYamlLists, scriptCount } = await this.loadDocuments();
    readFileBase64(path, "Graphics/System/IconSet.png").then(
      (iconSetBase64) => alive() && this.set({ iconSetBase64 }),
      (error) => console.error("IconSet not loaded:", error),
    );
    listScriptFiles(path).then(
      (scripts) => alive() && this.set({ scripts, counts: { ...this.state.counts, Scripts: scriptCount(scripts) } }),
      (error) => console.error("Scripts list error:", error),
    );
    try {
      const { yamlFiles, mapFiles } = await loadYamlLists(path);
      if (!alive()) return null;
      this.set({ mapFiles, counts: { ...this.state.counts, Maps: mapFiles.length } });
      return yamlFiles;
    } catch (error) {
      console.error("YAML files list error:", error);
      return null;
    }
  }

  /** Counts the database items for the sidebar and fills them in when ready. */
  private async loadCounts(path: string, yamlFiles: readonly string[]): Promise<void> {
    const alive = this.currentRun();
    const started = performance.now();
    const { countItems } = await this.loadDocuments();
    const { counts, countingMs } = await countItems(path, yamlFiles);
    if (!alive()) return;
    // The benchmark reads how long the page spent on the counts, and how much of it counting.
    performance.measure?.("velk:item-counts", { start: started, end: performance.now() });
    performance.measure?.("velk:item-counting", { start: started, duration: countingMs });
    const scripts = this.state.counts.Scripts;
    this.set({ counts: scripts === undefined ? counts : { ...counts, Scripts: scripts } });
  }

  /** When the window regains focus: the engine's data, and the files the shown screen read. */
  readonly checkOutsideChanges = async (): Promise<void> => {
    const path = this.state.projectPath;
    if (path === "") return;
    try {
      const sync = await checkProjectSync(path);
      if (sync.rvdata_newer && this.state.projectPath === path) this.set({ syncBanner: bannerFrom(sync) });
    } catch {
      // A failed background check changes nothing.
    }
    if (!this.state.busy && this.state.projectPath === path) await checkWatchedFiles(path);
  };

  readonly refreshPlaytestStatus = async (): Promise<void> => {
    const path = this.state.projectPath;
    if (path === "") return;
    try {
      const status = await checkPlaytestStatus(path);
      if (this.state.projectPath === path) this.set({ playtestStatus: status });
    } catch (error) {
      console.error("Failed to check runner status:", error);
    }
  };

  // ---- saving and switching ----

  /** A save into a folder that went away would create it again: refuse instead. */
  private async requireProjectFolder(path: string): Promise<void> {
    const folder = await checkProjectFolder(path);
    if (folder.kind === "missing") throw t("app.projectFolderMissing", { path });
  }

  /** Saves the shown screen; the files written, or undefined when the screen did not say. */
  private async saveShownScreen(): Promise<SavedFiles> {
    await this.requireProjectFolder(this.state.projectPath);
    if (this.registeredSave) return (await this.registeredSave()) ?? undefined;
    return [];
  }

  /** The save action. Answers false when a save was needed and did not happen. */
  readonly saveCurrentTab = async (): Promise<boolean> => {
    const { projectPath, dirty, busy, saving, currentTab } = this.state;
    if (projectPath === "" || !dirty) return true;
    if (busy || saving) return false;
    this.set({ busy: true, saving: true });
    await sleep(DRAW_PAUSE_MS);
    const mark = this.saveMark();
    try {
      const files = await this.saveShownScreen();
      if (files !== undefined && files.length === 0) return true;
      this.set({ dirty: this.changedSince(mark) });
      this.showToast(t("app.savedChanges", { file: savedFilesLabel(files, `${currentTab}.yaml`) }), "success");
      return true;
    } catch (error) {
      this.showToast(t("app.failedToSave", { error: hostErrorText(error) }), "error");
      return false;
    } finally {
      this.set({ busy: false, saving: false });
    }
  };

  /**
   * Saves before leaving the shown screen. Answers whether it may be left: saved, or the user
   * chose to drop the edits that could not be saved.
   */
  private async autoSave(leaving: TabId): Promise<boolean> {
    const mark = this.saveMark();
    try {
      const files = await this.saveShownScreen();
      if (files === undefined || files.length > 0) {
        this.showToast(t("app.autoSaved", { file: savedFilesLabel(files, leaving) }), "success");
      }
      // A change made while the save ran is not in the file: the screen stays.
      if (this.changedSince(mark)) return false;
      this.set({ dirty: false });
      return true;
    } catch (error) {
      console.error("Auto-save failed:", error);
      this.showToast(t("app.failedToSave", { error: hostErrorText(error) }), "error");
      return askYesNo(t("app.discardUnsavedPrompt"));
    }
  }

  /** Shows another screen after saving the shown one. Answers whether the switch happened. */
  readonly switchTab = async (tab: TabId): Promise<boolean> => {
    const leaving = this.state.currentTab;
    if (tab === leaving) return true;
    if (this.state.dirty && !(await this.autoSave(leaving))) return false;
    this.forgetScreen();
    this.set({ dirty: false, currentTab: tab });
    return true;
  };

  // ---- packing, unpacking and playtests ----

  readonly showNotice = (message: ToastMessage): void => this.set({ toast: message });

  /**
   * Saves the shown screen and packs everything behind the overlay. The pack's answer, or null
   * after its error toast.
   */
  private async pack(path: string): Promise<HostAnswer | null> {
    this.set({
      busy: true,
      exporting: true,
      overlay: { title: t("app.syncingToRpgMaker"), description: t("app.syncingToRpgMakerDesc") },
    });
    this.showToast(t("app.exportingData"), "info", 0);
    await sleep(DRAW_PAUSE_MS);
    try {
      if (this.state.dirty) {
        const mark = this.saveMark();
        await this.saveShownScreen();
        this.set({ dirty: this.changedSince(mark) });
      }
      const writes = projectWriteCount(path);
      const res = await atLeast(runRvpacker("pack", path), SYNC_MIN_MS);
      this.packedWrites = writes;
      this.set({ syncBanner: null });
      return hostAnswer(res);
    } catch (error) {
      this.showToast(t("app.exportFailed", { error: hostErrorText(error) }), "error");
      return null;
    } finally {
      this.set({ busy: false, exporting: false, overlay: null });
    }
  }

  readonly exportProject = async (): Promise<void> => {
    const { projectPath, busy, exporting } = this.state;
    if (projectPath === "" || busy || exporting) return;
    const answer = await this.pack(projectPath);
    if (answer)
      this.showNotice({
        text: t("app.exportedSuccess", { res: answer.text }),
        type: "success",
        warning: answer.warning,
      });
  };

  readonly unpackProject = async (): Promise<void> => {
    const { projectPath, busy, unpacking, dirty } = this.state;
    if (projectPath === "" || busy || unpacking) return;
    if (dirty && !(await askYesNo(t("app.unsavedChangesPrompt")))) return;
    this.set({
      busy: true,
      unpacking: true,
      overlay: { title: t("app.syncingFromRpgMaker"), description: t("app.syncingFromRpgMakerDesc") },
    });
    this.showToast(t("app.unpackingData"), "info", 0);
    await sleep(DRAW_PAUSE_MS);
    try {
      const res = await atLeast(runRvpacker("unpack", projectPath), SYNC_MIN_MS);
      this.set({ syncBanner: null });
      this.showToast(t("app.unpackedSuccess", { res: hostText(res) }), "success");
      await this.afterFilesReplaced();
    } catch (error) {
      this.showToast(t("app.unpackFailed", { error: hostErrorText(error) }), "error");
    } finally {
      this.set({ busy: false, unpacking: false, overlay: null });
    }
  };

  /**
   * The project's files were replaced on disk (an unpack, a replacement across files): forgets
   * cached contents, creates the screens afresh (they read their files again) and reloads the lists.
   * Unsaved changes of the shown screen are dropped; save them first.
   */
  readonly afterFilesReplaced = async (): Promise<void> => {
    const path = this.state.projectPath;
    this.endOpeningShare();
    clearProjectCaches();
    this.forgetScreen();
    const open = this.openMapFile;
    const reopen = this.state.currentTab === "Maps" && open !== null && this.state.mapFiles.includes(open);
    this.set({
      dirty: false,
      screenGeneration: this.state.screenGeneration + 1,
      mapTarget: reopen ? { mapFile: open, openEditor: false } : this.state.mapTarget,
    });
    const files = await this.loadProjectLists(path);
    if (files) await this.loadCounts(path, files);
  };

  readonly dismissBanner = (): void => {
    this.set({ syncBanner: null });
    void dismissProjectSync(this.state.projectPath);
  };

  /** Whether the runner would play data older than the files: the page wrote, or the YAML is newer. */
  private async packDue(path: string): Promise<boolean> {
    if (projectWriteCount(path) !== this.packedWrites) return true;
    return yamlNewerThanData(await checkProjectSync(path));
  }

  readonly startPlaytest = async (): Promise<void> => {
    const path = this.state.projectPath;
    if (path === "" || this.state.busy) return;
    if (this.state.dirty && !(await this.saveCurrentTab())) return;
    if (this.state.busy) return;
    let warning: string | undefined;
    if (await this.packDue(path)) {
      // The runner plays Data: a failed pack launches nothing.
      const answer = await this.pack(path);
      if (!answer) return;
      warning = answer.warning;
    }
    this.set({ busy: true });
    this.showToast(t("app.launchingEngine"), "info");
    try {
      this.showNotice({ text: hostText(await runPlaytest(path)), type: "success", warning });
    } catch (error) {
      this.showToast(t("app.playtestError", { error: hostErrorText(error) }), "error");
    } finally {
      this.set({ busy: false });
    }
  };

  // ---- the shown screen's history ----

  /** Whether the shell's undo keys act on the shown screen. */
  hasHistory(): boolean {
    return this.registeredHistory !== null;
  }

  readonly undo = (): void => this.registeredHistory?.undo();

  readonly redo = (): void => this.registeredHistory?.redo();

  // ---- global search ----

  readonly openSearch = (filter: GlobalSearchFilter | null): void => {
    this.set({ searchOpen: true, searchFilter: filter });
  };

  // The screens' ways into the search dialog (screen contract).
  readonly searchCommandList = (query: CommandListQuery): void =>
    this.openSearch({ tab: "events", commandList: query });

  readonly searchInMap = (mapFile: string, mapId: number): void =>
    this.openSearch({ scopeMapId: mapId, scopeMapFile: mapFile });

  readonly searchUsages = (kind: "switch" | "variable", id: number): void =>
    this.openSearch({ tab: kind === "switch" ? "switches" : "variables", targetId: id });

  readonly toggleSearch = (): void => {
    this.set({ searchFilter: null, searchOpen: !this.state.searchOpen });
  };

  readonly closeSearch = (): void => this.set({ searchOpen: false });

  readonly navigate = async (result: SearchResult): Promise<void> => {
    this.closeSearch();
    if (result.targetType === "map" && result.mapFile) {
      const target: MapNavigationTarget = {
        mapFile: result.mapFile,
        eventId: result.eventId,
        pageIndex: result.pageIndex,
        openEditor: true,
      };
      if (await this.switchTab("Maps")) this.set({ mapTarget: target });
    } else if (result.targetType === "commonEvent" && result.commonEventId !== undefined) {
      const id = result.commonEventId;
      if (await this.switchTab("CommonEvents")) this.set({ commonEventTarget: id });
    }
  };

  readonly clearMapTarget = (): void => this.set({ mapTarget: null });
  /** The Maps tab reports the map it shows. */
  readonly noteOpenMap = (mapFile: string | null): void => {
    this.openMapFile = mapFile;
  };
  readonly clearCommonEventTarget = (): void => this.set({ commonEventTarget: null });
}

interface Deferred {
  promise: Promise<void>;
  resolve: () => void;
}

function deferred(): Deferred {
  let resolve = () => {};
  const promise = new Promise<void>((done) => (resolve = done));
  return { promise, resolve };
}
