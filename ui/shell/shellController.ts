// The application root's state and the flows that concern more than one screen: opening a
// project, saving, switching screens, packing, unpacking, playtests, the shown screen's undo.
import i18next from "i18next";
import {
  askYesNo,
  checkPlaytestStatus,
  checkProjectSync,
  clearProjectCaches,
  detectEngineType,
  dismissProjectSync,
  getDefaultProjectPath,
  listScriptFiles,
  parseYamlList,
  readFileBase64,
  readProjectFile,
  runPlaytest,
  runRvpacker,
  stringifyYamlDocument,
  writeProjectFile,
} from "../foundation";
import type { EngineType, ProjectSyncStatus } from "../foundation";
import { recordChange, takeRedo, takeUndo, type FieldRestore } from "../foundation";
import { writeDatabaseChange } from "./databaseTab";
import { loadYamlLists, scriptCount } from "./projectLists";
import { addRecentProject } from "./recentProjects";
import { EMPTY_UNDO, INITIAL_STATE, NO_RUNNER, type ShellState, type UndoState } from "./shellState";
import {
  isDatabaseTab,
  type CommandListQuery,
  type EditingScreenProps,
  type NoticeType,
  type ScreenHistory,
  type GlobalSearchFilter,
  type MapNavigationTarget,
  type PlainRecord,
  type SaveHandler,
  type SavedFiles,
  type SearchResult,
  type TabId,
} from "./shellTypes";
import { atLeast, errorText, sleep } from "./timing";
import type { ToastType } from "./Toast";

export { EMPTY_UNDO, INITIAL_STATE, NO_RUNNER } from "./shellState";
export type { Overlay, ShellState, UndoState } from "./shellState";

const LOADING_MIN_MS = 400;
const AUTO_UNPACK_MIN_MS = 600;
const SYNC_MIN_MS = 800;
const DRAW_PAUSE_MS = 60;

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

function bannerFrom(sync: ProjectSyncStatus): { newerFile?: string } {
  const file = sync.newest_data_file;
  return typeof file === "string" && file !== "" ? { newerFile: file } : {};
}

export class ShellController {
  private state: ShellState = INITIAL_STATE;
  private readonly listeners = new Set<() => void>();
  private registeredSave: SaveHandler | null = null;
  private registeredHistory: ScreenHistory | null = null;
  /** Counts the changes reported, so that a save keeps the dirty flag for one made meanwhile. */
  private changes = 0;
  /** Counts project opens, so that a run overtaken by another open stops at its next step. */
  private openRun = 0;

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
    };
  }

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
    if (this.state.projectPath !== "" && this.state.dirty) {
      if (!(await this.autoSave(this.state.currentTab))) return;
    }
    await this.openProject(path);
  };

  async openProject(path: string): Promise<void> {
    this.openRun += 1;
    const alive = this.currentRun();
    this.forgetScreen();
    this.set({
      projectPath: path,
      engineType: "unknown",
      counts: {},
      scripts: [],
      mapFiles: [],
      iconSetBase64: "",
      databaseItems: [],
      databaseDoc: null,
      undo: EMPTY_UNDO,
      dirty: false,
      syncBanner: null,
      loadingProject: false,
      mapTarget: null,
      commonEventTarget: null,
      screenGeneration: this.state.screenGeneration + 1,
    });
    if (path === "") {
      this.set({ playtestStatus: NO_RUNNER });
      return;
    }
    addRecentProject(path);
    this.set({ loadingProject: true });

    try {
      const sync = await checkProjectSync(path);
      if (!alive()) return;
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

    await this.refreshPlaytestStatus();
    if (!alive()) return;
    await atLeast(
      (async () => {
        await this.loadProjectLists(path);
        await this.loadDatabaseTab(this.state.currentTab, path);
      })(),
      LOADING_MIN_MS,
    );
    if (alive()) this.set({ loadingProject: false });
  }

  private async autoUnpack(path: string): Promise<void> {
    const description = t("sync.autoUnpacking");
    this.set({ busy: true, overlay: { title: t("sync.autoUnpackSuccess"), description } });
    this.showToast(description, "info", 0);
    try {
      await atLeast(runRvpacker("unpack", path), AUTO_UNPACK_MIN_MS);
      this.showToast(t("sync.autoUnpackSuccess"), "success");
    } catch (error) {
      this.showToast(t("app.unpackFailed", { error: errorText(error) }), "error");
    } finally {
      clearProjectCaches();
      this.set({ busy: false, overlay: null });
    }
  }

  /** Reloads the lists, counts and icon sheet of the open project. */
  readonly reloadProjectLists = (): Promise<void> => this.loadProjectLists(this.state.projectPath);

  private async loadProjectLists(path: string): Promise<void> {
    if (path === "") {
      this.set({ iconSetBase64: "", scripts: [], mapFiles: [], counts: {} });
      return;
    }
    const alive = this.currentRun();
    readFileBase64(path, "Graphics/System/IconSet.png").then(
      (iconSetBase64) => alive() && this.set({ iconSetBase64 }),
      (error) => console.error("IconSet not loaded:", error),
    );
    listScriptFiles(path).then(
      (scripts) => alive() && this.set({ scripts, counts: { ...this.state.counts, Scripts: scriptCount(scripts) } }),
      (error) => console.error("Scripts list error:", error),
    );
    try {
      const { mapFiles, counts } = await loadYamlLists(path);
      if (!alive()) return;
      const scripts = this.state.counts.Scripts;
      this.set({ mapFiles, counts: scripts === undefined ? counts : { ...counts, Scripts: scripts } });
    } catch (error) {
      console.error("YAML files list error:", error);
    }
  }

  private async loadDatabaseTab(tab: TabId, path: string): Promise<void> {
    if (path === "") {
      this.set({ databaseItems: [], databaseDoc: null, dirty: false });
      return;
    }
    if (!isDatabaseTab(tab)) return;
    const alive = this.currentRun();
    const stillShown = () => alive() && this.state.currentTab === tab;
    try {
      const list = parseYamlList(await readProjectFile(path, `YAML/${tab}.yaml`));
      if (!stillShown()) return;
      this.set({
        databaseDoc: list.doc,
        databaseItems: list.items as PlainRecord[],
        undo: EMPTY_UNDO,
        dirty: false,
      });
    } catch (error) {
      console.error(`Error loading ${tab}.yaml:`, error);
      if (stillShown()) this.set({ databaseItems: [], databaseDoc: null, undo: EMPTY_UNDO });
    }
  }

  readonly checkOutsideChanges = async (): Promise<void> => {
    const path = this.state.projectPath;
    if (path === "") return;
    try {
      const sync = await checkProjectSync(path);
      if (sync.rvdata_newer && this.state.projectPath === path) this.set({ syncBanner: bannerFrom(sync) });
    } catch {
      // A failed background check changes nothing.
    }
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

  /** Saves the shown screen; the files written, or undefined when the screen did not say. */
  private async saveShownScreen(): Promise<SavedFiles> {
    if (this.registeredSave) return (await this.registeredSave()) ?? undefined;
    const { databaseDoc, currentTab, projectPath } = this.state;
    if (databaseDoc && isDatabaseTab(currentTab)) {
      const file = `YAML/${currentTab}.yaml`;
      await writeProjectFile(projectPath, file, stringifyYamlDocument(databaseDoc));
      return [file];
    }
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
      this.showToast(t("app.failedToSave", { error: errorText(error) }), "error");
      return false;
    } finally {
      this.set({ busy: false, saving: false });
    }
  };

  /** Saves before leaving the shown screen; a failure keeps the screen and its edits. */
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
      this.showToast(t("app.failedToSave", { error: errorText(error) }), "error");
      return false;
    }
  }

  /** Shows another screen after saving the shown one. Answers whether the switch happened. */
  readonly switchTab = async (tab: TabId): Promise<boolean> => {
    const leaving = this.state.currentTab;
    if (tab === leaving) return true;
    if (this.state.dirty && !(await this.autoSave(leaving))) return false;
    this.forgetScreen();
    this.set({ dirty: false, currentTab: tab, databaseDoc: null, databaseItems: [], undo: EMPTY_UNDO });
    await this.loadDatabaseTab(tab, this.state.projectPath);
    return true;
  };

  // ---- packing, unpacking and playtests ----

  readonly exportProject = async (): Promise<void> => {
    const { projectPath, busy, exporting } = this.state;
    if (projectPath === "" || busy || exporting) return;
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
      const res = await atLeast(runRvpacker("pack", projectPath), SYNC_MIN_MS);
      this.set({ syncBanner: null });
      this.showToast(t("app.exportedSuccess", { res }), "success");
    } catch (error) {
      this.showToast(t("app.exportFailed", { error: errorText(error) }), "error");
    } finally {
      this.set({ busy: false, exporting: false, overlay: null });
    }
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
      this.showToast(t("app.unpackedSuccess", { res }), "success");
      await this.afterFilesReplaced();
    } catch (error) {
      this.showToast(t("app.unpackFailed", { error: errorText(error) }), "error");
    } finally {
      this.set({ busy: false, unpacking: false, overlay: null });
    }
  };

  /**
   * The project's files were replaced on disk (an unpack, a replacement across files): forgets
   * cached contents, creates the screens afresh and reloads the lists and the database tab.
   * Unsaved changes of the shown screen are dropped; save them first.
   */
  readonly afterFilesReplaced = async (): Promise<void> => {
    const path = this.state.projectPath;
    clearProjectCaches();
    this.forgetScreen();
    this.set({ dirty: false, screenGeneration: this.state.screenGeneration + 1 });
    await this.loadProjectLists(path);
    await this.loadDatabaseTab(this.state.currentTab, path);
  };

  readonly dismissBanner = (): void => {
    this.set({ syncBanner: null });
    void dismissProjectSync(this.state.projectPath);
  };

  readonly startPlaytest = async (): Promise<void> => {
    const path = this.state.projectPath;
    if (path === "") return;
    if (this.state.dirty && !(await this.saveCurrentTab())) return;
    if (this.state.busy) return;
    this.set({ busy: true });
    this.showToast(t("app.launchingEngine"), "info");
    try {
      this.showToast(await runPlaytest(path), "success");
    } catch (error) {
      this.showToast(t("app.playtestError", { error: errorText(error) }), "error");
    } finally {
      this.set({ busy: false });
    }
  };

  // ---- database tab edits ----

  readonly changeItem = (id: unknown, fields: PlainRecord): void => {
    const { databaseDoc, databaseItems, undo } = this.state;
    // The document finds items by a number or text id only: a patch for any other id would change
    // the shown items and not the file.
    if (!databaseDoc || !(typeof id === "number" || typeof id === "string")) return;
    // The id names the item; it is never changed through an edit.
    const { id: _ignored, ...changes } = fields;
    void _ignored;
    const item = databaseItems.find((entry) => entry.id === id);
    const nextUndo = item ? recordChange(undo, id, item, changes, Date.now()) : undo;
    this.writeItem({ target: id, set: changes, remove: [] }, nextUndo);
  };

  /** Writes a change into the database document and its items. */
  private writeItem(change: FieldRestore, undo: UndoState): void {
    const { databaseDoc, databaseItems, currentTab, engineType } = this.state;
    if (!databaseDoc) return;
    this.changes += 1;
    this.set({ databaseItems: writeDatabaseChange(databaseDoc, databaseItems, change, currentTab, engineType), undo, dirty: true });
  }

  /** Whether the shell's undo keys act on the shown screen. */
  hasHistory(): boolean {
    return this.registeredHistory !== null || isDatabaseTab(this.state.currentTab);
  }

  readonly undo = (): void => {
    if (this.registeredHistory) return this.registeredHistory.undo();
    const step = takeUndo(this.state.undo);
    if (this.state.databaseDoc && step) this.writeItem(step.restore, step.history);
  };

  readonly redo = (): void => {
    if (this.registeredHistory) return this.registeredHistory.redo();
    const step = takeRedo(this.state.undo);
    if (this.state.databaseDoc && step) this.writeItem(step.restore, step.history);
  };

  // ---- global search ----

  readonly openSearch = (filter: GlobalSearchFilter | null): void => {
    this.set({ searchOpen: true, searchFilter: filter });
  };

  // The screens' ways into the search dialog (screen contract).
  readonly searchCommandList = (query: CommandListQuery): void => this.openSearch({ tab: "events", commandList: query });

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
  readonly clearCommonEventTarget = (): void => this.set({ commonEventTarget: null });
}

