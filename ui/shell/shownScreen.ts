// The screen the shell shows, and what the shell does with it: the screen contract it hands the
// screen (the unsaved flag, the registered save and history, notices, the report that it drew),
// saving it (the Save action, before another screen, before a pack), switching screens, and the
// undo keys going to its history.
import i18next from "i18next";
import { askYesNo } from "../foundation/host/services";
import type { EditingScreenProps, SavedFiles, SaveHandler, ScreenHistory } from "../foundation/session";
import { hostErrorText } from "./hostAnswers";
import { checkProjectFolder } from "./projectCheck";
import type { ShellNotices } from "./shellNotices";
import type { ShellState, ShellStore } from "./shellState";
import type { TabId } from "./shellTypes";
import { sleep } from "./timing";

export const DRAW_PAUSE_MS = 60;

function t(key: string, options?: Record<string, unknown>): string {
  return i18next.t(key, options);
}

function baseName(path: string): string {
  return path.slice(path.lastIndexOf("/") + 1);
}

/** The names a toast shows for what a save wrote; the tab's own name when the screen did not say. */
function savedFilesLabel(files: SavedFiles, fallback: string): string {
  return files === undefined ? fallback : files.map(baseName).join(", ");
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

export class ShownScreen {
  private registeredSave: SaveHandler | null = null;
  private registeredHistory: ScreenHistory | null = null;
  /** Counts the changes reported, so that a save keeps the dirty flag for one made meanwhile. */
  private changes = 0;
  /** Resolved when the screen shown after an open has drawn what it opened with. */
  private firstDrawn = deferred();

  constructor(
    private readonly store: ShellStore,
    private readonly notices: ShellNotices,
  ) {}

  // ---- screen contract ----

  readonly setDirty = (dirty: boolean): void => {
    if (dirty) this.changes += 1;
    if (this.store.getState().dirty !== dirty) this.store.set({ dirty });
  };

  readonly registerSave = (save: SaveHandler): void => {
    this.registeredSave = save;
  };

  readonly registerHistory = (history: ScreenHistory | null): void => {
    this.registeredHistory = history;
  };

  /** The screen contract for the shown screen. */
  screenContract(state: ShellState): EditingScreenProps {
    return {
      projectPath: state.projectPath,
      engineType: state.engineType,
      onDirtyChange: this.setDirty,
      onRegisterSave: this.registerSave,
      onNotify: this.notices.notify,
      onRegisterHistory: this.registerHistory,
      onDrawn: this.screenDrawn,
    };
  }

  readonly screenDrawn = (): void => this.firstDrawn.resolve();

  /** Resolves once the screen shown next has drawn what it opened with. */
  nextDrawn(): Promise<void> {
    this.firstDrawn = deferred();
    return this.firstDrawn.promise;
  }

  /** Forgets the shown screen's save and history (it goes away). */
  forget(): void {
    this.registeredSave = null;
    this.registeredHistory = null;
  }

  // ---- saving ----

  /** A save into a folder that went away would create it again: refuse instead. */
  private async requireProjectFolder(path: string): Promise<void> {
    const folder = await checkProjectFolder(path);
    if (folder.kind === "missing") throw t("app.projectFolderMissing", { path });
  }

  /** Saves the shown screen; the files written, or undefined when the screen did not say. */
  private async saveShownScreen(): Promise<SavedFiles> {
    await this.requireProjectFolder(this.store.getState().projectPath);
    if (this.registeredSave) return (await this.registeredSave()) ?? undefined;
    return [];
  }

  /** The save action. Answers false when a save was needed and did not happen. */
  readonly saveCurrentTab = async (): Promise<boolean> => {
    const { projectPath, dirty, busy, saving, currentTab } = this.store.getState();
    if (projectPath === "" || !dirty) return true;
    if (busy || saving) return false;
    this.store.set({ busy: true, saving: true });
    await sleep(DRAW_PAUSE_MS);
    const mark = this.changes;
    try {
      const files = await this.saveShownScreen();
      if (files !== undefined && files.length === 0) return true;
      this.store.set({ dirty: this.changes !== mark });
      this.notices.showToast(t("app.savedChanges", { file: savedFilesLabel(files, `${currentTab}.yaml`) }), "success");
      return true;
    } catch (error) {
      this.notices.showToast(t("app.failedToSave", { error: hostErrorText(error) }), "error");
      return false;
    } finally {
      this.store.set({ busy: false, saving: false });
    }
  };

  /** Saves an unsaved screen before a pack; a change made while it saves stays unsaved. Rejects as the save does. */
  async saveBeforePack(): Promise<void> {
    if (!this.store.getState().dirty) return;
    const mark = this.changes;
    await this.saveShownScreen();
    this.store.set({ dirty: this.changes !== mark });
  }

  /**
   * Saves before leaving the shown screen. Answers whether it may be left: saved, or the user
   * chose to drop the edits that could not be saved.
   */
  async autoSave(leaving: TabId): Promise<boolean> {
    const mark = this.changes;
    try {
      const files = await this.saveShownScreen();
      if (files === undefined || files.length > 0) {
        this.notices.showToast(t("app.autoSaved", { file: savedFilesLabel(files, leaving) }), "success");
      }
      // A change made while the save ran is not in the file: the screen stays.
      if (this.changes !== mark) return false;
      this.store.set({ dirty: false });
      return true;
    } catch (error) {
      console.error("Auto-save failed:", error);
      this.notices.showToast(t("app.failedToSave", { error: hostErrorText(error) }), "error");
      return askYesNo(t("app.discardUnsavedPrompt"));
    }
  }

  /** Shows another screen after saving the shown one. Answers whether the switch happened. */
  readonly switchTab = async (tab: TabId): Promise<boolean> => {
    const leaving = this.store.getState().currentTab;
    if (tab === leaving) return true;
    if (this.store.getState().dirty && !(await this.autoSave(leaving))) return false;
    this.forget();
    this.store.set({ dirty: false, currentTab: tab });
    return true;
  };

  // ---- the shown screen's history ----

  /** Whether the shell's undo keys act on the shown screen. */
  hasHistory(): boolean {
    return this.registeredHistory !== null;
  }

  readonly undo = (): void => this.registeredHistory?.undo();

  readonly redo = (): void => this.registeredHistory?.redo();
}
