// The map workspace's state and the edits of the open map that are not event actions: the tile
// layers and the undo keys, the mode, the event editor and the dialogs over the canvas, and the
// unsaved mark with the tab's save. Beside it, each its own object: which map is open
// (mapOpening.ts), the map names (mapNames.ts) and what the tab's save writes (tabSave.ts);
// workspace.ts wires them. Event, template and properties actions work through them.
import i18next from "i18next";
import { DocumentSession, type NoticeType, type SavedFiles } from "../../../foundation/session";
import { errorText } from "../../../foundation/host";
import { runInSlices, type SliceOptions, type Steps } from "../../../foundation/model";
import type { EngineType } from "../../../foundation/model";
import type { LayerChange } from "../../canvas/mapCanvasProps";
import type { CanvasMode } from "../../canvas/view/viewModel";
import type { MapEvent } from "../../mapEvents/eventTypes";
import { ownMapId } from "../model/mapFile";
import type { MapSession } from "./mapSession";
import { INITIAL_WORKSPACE, type MapProgress, type WorkspaceDialog, type WorkspaceState } from "./workspaceState";

// Nothing of a map shows until it is read: a usual one reads in one slice, with no pause and
// no progress drawn between, and a very large one still gives the page its turn.
const OPENING_SLICE_MS = 300;

export interface WorkspaceDeps {
  projectPath: string;
  engineType: EngineType;
  notify: (text: string, type?: NoticeType) => void;
  onDirtyChange: (dirty: boolean) => void;
  onTargetConsumed?: () => void;
  /** How the long passes over a large map are cut (the default slices suit the page). */
  slices?: Omit<SliceOptions, "onProgress">;
}

export function t(key: string, options?: Record<string, unknown>): string {
  return i18next.t(key, options);
}

export class WorkspaceController {
  private state: WorkspaceState = INITIAL_WORKSPACE;
  private readonly listeners = new Set<() => void>();
  /** The edits, the unsaved flag and the saves of the open map and the names typed. */
  readonly document: DocumentSession;
  /** What the tab's save writes (tabSave.ts, plugged in by the wiring). */
  private saveWork: () => Promise<SavedFiles> = async () => [];

  constructor(readonly deps: WorkspaceDeps) {
    this.document = new DocumentSession(deps.projectPath, (dirty) => deps.onDirtyChange(dirty));
    // A save that ends with nothing left unsaved clears the mark.
    this.document.subscribe(() => {
      if (!this.document.isDirty() && this.state.dirty) this.set({ dirty: false });
    });
  }

  readonly getState = (): WorkspaceState => this.state;

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  set(patch: Partial<WorkspaceState>): void {
    this.state = { ...this.state, ...patch, version: this.state.version + 1 };
    for (const listener of this.listeners) listener();
  }

  /** Redraws after the open map changed in place. */
  touch(): void {
    this.set({});
  }

  get engine(): EngineType {
    return this.deps.engineType;
  }

  get projectPath(): string {
    return this.deps.projectPath;
  }

  /** The open map, when one is open. */
  session(): MapSession | null {
    const status = this.state.status;
    return status.kind === "open" ? status.session : null;
  }

  /** The id the open map writes MapInfos and templates under (null for a copy of another map). */
  mapId(): number | null {
    return this.state.currentFile ? ownMapId(this.state.currentFile, this.state.mapFiles) : null;
  }

  notify(text: string, type: NoticeType = "info"): void {
    this.deps.notify(text, type);
  }

  // ---------------------------------------------------------------- the unsaved mark and the save

  /** The map counts as unsaved; every change is reported, also one made while a save runs. */
  changed(): void {
    this.document.edited();
    this.set({ dirty: true });
  }

  /** A change the screen need not draw again for (the canvas drew it): only the unsaved mark. */
  private changedQuietly(): void {
    this.document.edited();
    if (!this.state.dirty) this.set({ dirty: true });
  }

  /** Nothing of the map shown is unsaved (it was just read). */
  setClean(): void {
    this.document.markClean();
    this.set({ dirty: false });
  }

  setSaveWork(work: () => Promise<SavedFiles>): void {
    this.saveWork = work;
  }

  /** The tab's save: the open map and the map names typed in the header. Resolves with the files written. */
  readonly save = (): Promise<SavedFiles> => this.document.save(() => this.saveWork());

  /** Saves before the open map is left; false (reported) when it could not be. */
  async saveBeforeLeaving(logText: string): Promise<boolean> {
    try {
      await this.save();
    } catch (error) {
      console.error(logText, error);
      this.notify(t("maps.autoSaveFailed", { error: errorText(error) }), "error");
      return false;
    }
    // A change made while the save ran is not in the file yet.
    return !this.state.dirty;
  }

  /**
   * Runs a pass over the open map in slices; once it takes longer than one slice, its progress is
   * shown until it ends.
   */
  async inSlices<T>(kind: MapProgress["kind"], steps: Steps<T>): Promise<T> {
    try {
      return await runInSlices(steps, {
        budgetMs: kind === "opening" ? OPENING_SLICE_MS : undefined,
        ...this.deps.slices,
        onProgress: (fraction) => this.set({ progress: { kind, fraction } }),
      });
    } finally {
      if (this.state.progress) this.set({ progress: null });
    }
  }

  // ---------------------------------------------------------------- what is shown around the canvas

  setMode(mode: CanvasMode): void {
    if (mode !== this.state.mode) this.set({ mode });
  }

  toggleCollapsed(): void {
    this.set({ collapsed: !this.state.collapsed });
  }

  setDialog(dialog: WorkspaceDialog): void {
    this.set({ dialog });
  }

  // ---------------------------------------------------------------- layers and undo

  readonly updateLayers = (layers: Uint16Array[]): void => {
    const session = this.session();
    if (!session) return;
    session.updateLayers(layers);
    // The moves of a stroke draw nothing new around the canvas; its end (a commit) does.
    this.changedQuietly();
  };

  readonly commitLayers = (layers: Uint16Array[], change: LayerChange | null): void => {
    const session = this.session();
    if (!session) return;
    session.commitLayers(layers, change);
    this.changed();
  };

  readonly undo = (): void => {
    const session = this.session();
    if (session?.undo()) this.changed();
  };

  readonly redo = (): void => {
    const session = this.session();
    if (session?.redo()) this.changed();
  };

  // ---------------------------------------------------------------- the event editor

  openEditor(id: string, pageIndex = 0): void {
    const event = this.session()?.events[id];
    if (!event) return;
    this.set({ editor: { event: { ...event, id: Number(id) }, pageIndex, isNew: false }, dialog: null });
  }

  /** Opens a new event that joins the map only when the editor saves it. */
  openNewEvent(event: MapEvent): void {
    this.set({ editor: { event, pageIndex: 0, isNew: true }, dialog: null });
  }

  closeEditor(): void {
    if (this.state.editor) this.set({ editor: null });
  }
}
