// The session of one database tab over `YAML/<Tab>.yaml`: the document and the plain items it
// shows, the edits written through the merge, their undo, and the save the shell calls. A text
// another program wrote is shown in place of the document when it holds no edits, or when the
// user keeps it.
//
//   const actors = new DatabaseTabSession({ ...contract, tab: "Actors", describeError });
//   await actors.load();
//   const unplug = actors.plugIn();            // save and undo go to the shell
//   actors.changeItem(1, { name: "Erica" });
import i18next from "i18next";
import type { Document } from "yaml";
import {
  DocumentSession,
  EMPTY_HISTORY,
  plugIntoShell,
  recordChange,
  takeRedo,
  takeUndo,
  type FieldRestore,
  type History,
  type EditingScreenProps,
  type SavedFiles,
  type ScreenHistory,
} from "../../foundation/session";
import { isMissingFileError } from "../../foundation/host";
import { parseYamlList, stringifyYamlDocument } from "../../foundation/yaml";
import type { EngineType, PlainRecord } from "../../foundation/model";
import type { DatabaseTab } from "../model/databaseTabs";
import { writeDatabaseChange } from "./databaseChange";

/** The tab's history: one entry per burst of edits to one item, by its id. */
export type DatabaseUndo = History<unknown>;

export interface DatabaseTabState {
  items: PlainRecord[];
  doc: Document | null;
  undo: DatabaseUndo;
}

export type DatabaseTabContract = Pick<
  EditingScreenProps,
  "projectPath" | "engineType" | "onDirtyChange" | "onRegisterSave" | "onRegisterHistory" | "onNotify"
>;

export interface DatabaseTabDeps extends DatabaseTabContract {
  tab: DatabaseTab;
  /** The host's error in the page's language. */
  describeError: (error: unknown) => string;
}

const EMPTY: DatabaseTabState = { items: [], doc: null, undo: EMPTY_HISTORY };

export class DatabaseTabSession {
  private state: DatabaseTabState = EMPTY;
  private readonly listeners = new Set<() => void>();
  private readonly document: DocumentSession;
  private unwatch: () => void = () => {};
  private disposed = false;
  readonly file: string;

  constructor(private readonly deps: DatabaseTabDeps) {
    this.file = `YAML/${deps.tab}.yaml`;
    this.document = new DocumentSession(deps.projectPath, deps.onDirtyChange);
  }

  readonly getState = (): DatabaseTabState => this.state;

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  private set(patch: Partial<DatabaseTabState>): void {
    this.state = { ...this.state, ...patch };
    for (const listener of this.listeners) listener();
  }

  private get engine(): EngineType {
    return this.deps.engineType;
  }

  /** Reads the tab's file; a tab without its file shows no items, one that cannot be read says why. */
  async load(): Promise<void> {
    try {
      const text = await this.document.read(this.file);
      if (this.disposed) return;
      this.show(text);
      this.unwatch();
      this.unwatch = this.document.watch(this.file, { reload: (disk) => this.show(disk), overwrite: this.overwrite });
    } catch (error) {
      console.error(`Error loading ${this.deps.tab}.yaml:`, error);
      if (this.disposed) return;
      this.set({ items: [], doc: null, undo: EMPTY_HISTORY });
      if (!isMissingFileError(error)) {
        const text = i18next.t("app.failedToLoad", {
          file: `${this.deps.tab}.yaml`,
          error: this.deps.describeError(error),
        });
        this.deps.onNotify(text, "error");
      }
    }
  }

  /** Shows a text of the file in place of the document (its edits and history dropped). */
  private show(text: string): void {
    if (this.disposed) return;
    const list = parseYamlList(text);
    this.set({ doc: list.doc, items: list.items as PlainRecord[], undo: EMPTY_HISTORY });
    this.document.markClean();
  }

  /** The tab goes away: late answers and the focus check leave it alone. */
  dispose(): void {
    this.disposed = true;
    this.unwatch();
  }

  /** Hands the save and the undo keys to the shell; the answer takes the history back. */
  plugIn(): () => void {
    return plugIntoShell(this.deps, this.save, this.history);
  }

  readonly history: ScreenHistory = { undo: () => this.undo(), redo: () => this.redo() };

  readonly changeItem = (id: unknown, fields: PlainRecord): void => {
    const { doc, items, undo } = this.state;
    // The document finds items by a number or text id only: a patch for any other id would change
    // the shown items and not the file.
    if (!doc || !(typeof id === "number" || typeof id === "string")) return;
    // The id names the item; it is never changed through an edit.
    const { id: _ignored, ...changes } = fields;
    void _ignored;
    const item = items.find((entry) => entry.id === id);
    const nextUndo = item ? recordChange(undo, id, item, changes, Date.now()) : undo;
    this.writeItem({ target: id, set: changes, remove: [] }, nextUndo);
  };

  /** Writes a change into the document and its items. */
  private writeItem(change: FieldRestore, undo: DatabaseUndo): void {
    const { doc, items } = this.state;
    if (!doc) return;
    const next = writeDatabaseChange(doc, items, change, this.deps.tab, this.engine);
    this.set({ items: next, undo });
    this.document.edited();
  }

  readonly undo = (): void => {
    const step = takeUndo(this.state.undo);
    if (this.state.doc && step) this.writeItem(step.restore, step.history);
  };

  readonly redo = (): void => {
    const step = takeRedo(this.state.undo);
    if (this.state.doc && step) this.writeItem(step.restore, step.history);
  };

  /** Writes the document; when the user keeps another program's text, that text is shown instead. */
  readonly save = (): Promise<SavedFiles> =>
    this.document.save(async () => {
      const { doc } = this.state;
      if (!doc) return [];
      if ((await this.document.write(this.file, stringifyYamlDocument(doc))) === "written") return [this.file];
      await this.load();
      return [];
    });

  /** The focus check's overwrite, with the toasts of the save action. */
  private readonly overwrite = async (): Promise<void> => {
    try {
      const files = await this.save();
      if (files !== undefined && files.length > 0) {
        this.deps.onNotify(i18next.t("app.savedChanges", { file: `${this.deps.tab}.yaml` }), "success");
      }
    } catch (error) {
      this.deps.onNotify(i18next.t("app.failedToSave", { error: this.deps.describeError(error) }), "error");
    }
  };
}
