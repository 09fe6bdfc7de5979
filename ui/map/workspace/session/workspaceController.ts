// The map workspace's state and flows that concern the whole tab: which map is open, loading it
// (with one cache entry per map), switching maps with the auto-save, navigation targets, saving,
// the map name and the undo keys. Event, template and properties actions live beside it and
// work through `WorkspaceCore`.
import i18next from "i18next";
import {
  DocumentSession,
  clearProjectCaches,
  errorText,
  isKeptOnDisk,
  readProjectFile,
  runInSlices,
  type NoticeType,
  type SliceOptions,
  type Steps,
  type SavedFiles,
} from "../../../foundation";
import type { EngineType, WatchedWrite } from "../../../foundation";
import type { LayerChange } from "../../canvas/mapCanvasProps";
import type { CanvasMode, Cell } from "../../canvas/view/viewModel";
import type { MapEvent } from "../../mapEvents/eventTypes";
import type { TilesetRecord } from "../../model/tileIds";
import { loadTemplates, type EventTemplates } from "../../templates/templatesFile";
import { MAP_INFOS_PATH, type MapInfoEdit, type MapInfosSource } from "../../tree/mapInfosFile";
import { mapInfoEntry, type MapInfosPlain } from "../../tree/mapTree";
import { TILESETS_PATH } from "../model/firstReads";
import { mapFilePath, ownMapId, readMapSteps, type MapCacheEntry } from "../model/mapFile";
import { parseTilesetList } from "../model/tilesetList";
import { targetEventId } from "../model/selection";
import { MapSession, firstEventId } from "./mapSession";
import { mapTextSteps } from "./mapText";
import type { MapNavigationTarget } from "./navigationTarget";

export type MapStatus =
  | { kind: "none" }
  | { kind: "loading"; file: string }
  | { kind: "failed"; file: string; error: string }
  | { kind: "open"; file: string; session: MapSession };

/** The event shown in the event editor, and whether it is a new one not yet on the map. */
export interface EditorState {
  event: MapEvent;
  pageIndex: number;
  isNew: boolean;
}

// Nothing of a map shows until it is read: a usual one reads in one slice, with no pause and
// no progress drawn between, and a very large one still gives the page its turn.
const OPENING_SLICE_MS = 300;

/** A long read or save of the open map, and how far it got (0 to 1). */
export interface MapProgress {
  kind: "opening" | "saving";
  fraction: number;
}

export type WorkspaceDialog = { kind: "templates"; cell: Cell } | { kind: "properties" } | null;

export interface WorkspaceState {
  /** Changes whenever anything shown changes (the open map is changed in place). */
  version: number;
  mapFiles: readonly string[];
  currentFile: string | null;
  status: MapStatus;
  dirty: boolean;
  mode: CanvasMode;
  editor: EditorState | null;
  dialog: WorkspaceDialog;
  templates: EventTemplates;
  tilesets: readonly TilesetRecord[];
  collapsed: boolean;
  /** The event list's search text; it stays while the list is hidden. */
  eventSearch: string;
  /** Map names typed in the header, written into MapInfos by the next save. */
  pendingNames: Readonly<Record<string, string>>;
  /** Shown while a large map is read or saved over several frames; null otherwise. */
  progress: MapProgress | null;
}

export interface WorkspaceDeps {
  projectPath: string;
  engineType: EngineType;
  notify: (text: string, type?: NoticeType) => void;
  onDirtyChange: (dirty: boolean) => void;
  onTargetConsumed?: () => void;
  /** How the long passes over a large map are cut (the default slices suit the page). */
  slices?: Omit<SliceOptions, "onProgress">;
}

/** The project's MapInfos as the tree keeps it, and its one way to write fields. */
export interface MapInfosAccess {
  source: MapInfosSource;
  writeFields: (edits: readonly MapInfoEdit[]) => Promise<void>;
}

const INITIAL: WorkspaceState = {
  version: 0,
  mapFiles: [],
  currentFile: null,
  status: { kind: "none" },
  dirty: false,
  mode: "tiles",
  editor: null,
  dialog: null,
  templates: {},
  tilesets: [],
  collapsed: false,
  eventSearch: "",
  pendingNames: {},
  progress: null,
};

export function t(key: string, options?: Record<string, unknown>): string {
  return i18next.t(key, options);
}

/** The file's MapInfos entries with the names typed in the header but not yet written. */
export function withPendingNames(plain: MapInfosPlain, pendingNames: Readonly<Record<string, string>>): MapInfosPlain {
  const pending = Object.entries(pendingNames);
  if (pending.length === 0) return plain;
  const shown: MapInfosPlain = { ...plain };
  for (const [id, name] of pending) shown[id] = { ...(mapInfoEntry(plain, Number(id)) ?? {}), name };
  return shown;
}

export class WorkspaceController {
  private state: WorkspaceState = INITIAL;
  private readonly listeners = new Set<() => void>();
  private readonly cache = new Map<string, MapCacheEntry>();
  private target: MapNavigationTarget | null = null;
  private mapInfos: MapInfosAccess = {
    source: { state: "missing", doc: null, plain: {} },
    writeFields: async () => {},
  };
  /** The edits, the unsaved flag and the saves of the open map and the names typed. */
  private readonly document: DocumentSession;
  private loadRun = 0;
  private tilesetList: Promise<void> | null = null;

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

  private setClean(): void {
    this.document.markClean();
    this.set({ dirty: false });
  }

  // ---------------------------------------------------------------- project

  /** Loads what the whole tab needs: templates and tilesets; the caches start empty. */
  async start(): Promise<void> {
    clearProjectCaches();
    const path = this.projectPath;
    await Promise.all([loadTemplates(path).then((templates) => this.set({ templates })), this.tilesets()]);
  }

  /** The tileset list, loaded once; maps open after it, so that none is drawn with no tileset first. */
  private tilesets(): Promise<void> {
    this.tilesetList ??= this.loadTilesets().then((tilesets) => this.set({ tilesets }));
    return this.tilesetList;
  }

  private async loadTilesets(): Promise<TilesetRecord[]> {
    if (this.engine === "vx" || !this.projectPath) return [];
    let text: string;
    try {
      text = await readProjectFile(this.projectPath, TILESETS_PATH);
    } catch (error) {
      console.warn("Could not load Tilesets.yaml:", error);
      return [];
    }
    const list = parseTilesetList(text);
    if (!list.ok) {
      console.warn("Could not parse Tilesets.yaml:", list.error);
      return [];
    }
    return list.items;
  }

  setMapInfos(access: MapInfosAccess): void {
    this.mapInfos = access;
  }

  /**
   * Writes MapInfos fields at once; a failure is shown and passed on, and MapInfos stays as the
   * file has it. Kept outside changes are only passed on: the properties dialog shows them.
   */
  async writeMapInfos(edits: readonly MapInfoEdit[]): Promise<void> {
    try {
      await this.mapInfos.writeFields(edits);
    } catch (error) {
      if (!isKeptOnDisk(error)) this.reportMapInfosFailure(error);
      throw errorText(error);
    }
  }

  /** A MapInfos change that was not written; another program's text kept is no error. */
  reportMapInfosFailure(error: unknown): void {
    if (isKeptOnDisk(error)) this.notify(error.message, "info");
    else this.notify(t("maps.mapInfosWriteFailed", { error: errorText(error) }), "error");
  }

  dropPendingName(id: number): void {
    const { [String(id)]: _dropped, ...rest } = this.state.pendingNames;
    void _dropped;
    this.set({ pendingNames: rest });
  }

  /** MapInfos as shown: the file's entries with the names typed in the header. */
  shownMapInfos(): MapInfosPlain {
    return withPendingNames(this.mapInfos.source.plain, this.state.pendingNames);
  }

  // ---------------------------------------------------------------- map files and targets

  /** The project's map files changed: the target's map, else the current one, else the first. */
  setMapFiles(mapFiles: readonly string[]): void {
    this.set({ mapFiles });
    const current = this.state.currentFile;
    const wanted = this.target && mapFiles.includes(this.target.mapFile) ? this.target.mapFile : null;
    if (wanted && wanted !== current) void this.selectMap(wanted);
    else if (current === null || !mapFiles.includes(current)) {
      if (mapFiles.length > 0) void this.selectMap(mapFiles[0]);
      else this.showNoMap();
    }
  }

  private showNoMap(): void {
    this.set({ currentFile: null, status: { kind: "none" }, editor: null, dialog: null });
    this.setClean();
  }

  /** A navigation target arrived: another map is switched to, the open one selects at once. */
  setTarget(target: MapNavigationTarget | null): void {
    this.target = target;
    if (!target || !this.state.mapFiles.includes(target.mapFile)) return;
    if (target.mapFile !== this.state.currentFile) {
      void this.selectMap(target.mapFile).then((switched) => {
        // Staying on an unsaved map drops the target: it was reported.
        if (!switched && this.target === target) this.consumeTarget();
      });
    } else {
      const session = this.session();
      if (session) this.applyTarget(session, target);
    }
  }

  private consumeTarget(): void {
    this.target = null;
    this.deps.onTargetConsumed?.();
  }

  private applyTarget(session: MapSession, target: MapNavigationTarget): void {
    this.consumeTarget();
    const id = targetEventId(session.events, session.ghostMap, target.eventId);
    if (id === null) return;
    session.select([id]);
    this.set({ mode: "events", editor: null });
    if (target.openEditor) this.openEditor(id, target.pageIndex ?? 0);
  }

  /**
   * Switches to another map; an unsaved map is saved first. When that save fails the map stays
   * open with its unsaved mark and the failure is shown. Answers whether the switch happened.
   */
  async selectMap(file: string): Promise<boolean> {
    if (file === this.state.currentFile && this.state.status.kind !== "none") return true;
    if (this.state.dirty && !(await this.saveBeforeLeaving("Auto-save map failed:"))) return false;
    this.open(file);
    return true;
  }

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

  private open(file: string): void {
    const run = ++this.loadRun;
    this.set({ currentFile: file, editor: null, dialog: null });
    this.setClean();
    const cached = this.cache.get(file);
    if (cached) {
      this.opened(file, cached);
      return;
    }
    this.set({ status: { kind: "loading", file } });
    void Promise.all([this.read(file), this.tilesets()]).then(([read]) => {
      if (run !== this.loadRun) return;
      if (read.ok) {
        this.cache.set(file, read.entry);
        this.opened(file, read.entry);
      } else {
        this.set({ status: { kind: "failed", file, error: read.error } });
      }
    });
  }

  private async read(file: string): Promise<{ ok: true; entry: MapCacheEntry } | { ok: false; error: string }> {
    let text: string;
    try {
      text = await this.document.read(mapFilePath(file));
    } catch (error) {
      console.error(`Failed to read ${mapFilePath(file)}:`, error);
      return { ok: false, error: errorText(error) };
    }
    const read = await this.inSlices("opening", readMapSteps(text));
    if (!read.ok) console.error("Failed to parse map YAML:", read.error);
    else if (read.entry.tableError) console.error(`No map table data in ${file}:`, read.entry.tableError);
    return read;
  }

  private opened(file: string, entry: MapCacheEntry): void {
    const first = firstEventId(entry.parsed.events);
    const session = new MapSession(entry, file, this.engine, first ? [first] : []);
    this.set({ status: { kind: "open", file, session } });
    const target = this.target;
    if (target && target.mapFile === file) this.applyTarget(session, target);
  }

  /** Drops the cached copies of every map but the open one: they are read again when opened. */
  forgetOtherMaps(): void {
    const current = this.state.currentFile;
    for (const file of [...this.cache.keys()]) if (file !== current) this.cache.delete(file);
  }

  /** Reads the open map again from its file (after template instances were unlinked in it). */
  async reloadCurrent(): Promise<void> {
    const file = this.state.currentFile;
    if (!file) return;
    const read = await this.read(file);
    if (!read.ok) throw read.error;
    this.cache.set(file, read.entry);
    this.opened(file, read.entry);
    this.setClean();
  }

  // ---------------------------------------------------------------- saving

  /** The tab's save: the open map and the map names typed in the header. Resolves with the files written. */
  readonly save = (): Promise<SavedFiles> => this.document.save(() => this.saveNow());

  private async saveNow(): Promise<SavedFiles> {
    const files: string[] = [];
    const session = this.session();
    if (session) {
      const path = mapFilePath(session.file);
      let written: WatchedWrite;
      try {
        const text = await this.inSlices("saving", mapTextSteps(session, this.state.templates));
        this.touch();
        written = await this.document.write(path, text);
      } catch (error) {
        console.error("Failed to save map YAML:", error);
        throw errorText(error);
      }
      if (written === "kept") {
        // Another program changed the file and the user kept its text: the map shows that text.
        await this.reloadCurrent();
        this.notify(t("app.outsideChangeKept", { file: path }), "info");
      } else {
        this.cache.set(session.file, session.entry());
        files.push(path);
      }
    }
    const names = this.state.pendingNames;
    const edits = Object.entries(names).map(([id, name]) => ({ id: Number(id), fields: { name } }));
    if (edits.length > 0) {
      let written = true;
      try {
        await this.mapInfos.writeFields(edits);
      } catch (error) {
        if (!isKeptOnDisk(error)) {
          console.error("Failed to save map YAML:", error);
          throw errorText(error);
        }
        // The names typed give way to the file another program wrote, as the tree now shows it.
        this.reportMapInfosFailure(error);
        written = false;
      }
      this.set({ pendingNames: withoutWritten(this.state.pendingNames, names) });
      if (written) files.push(MAP_INFOS_PATH);
    }
    return files;
  }

  /**
   * Runs a pass over the open map in slices; once it takes longer than one slice, its progress is
   * shown until it ends.
   */
  private async inSlices<T>(kind: MapProgress["kind"], steps: Steps<T>): Promise<T> {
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

  // ---------------------------------------------------------------- the map's header

  /** The name typed in the header; written into MapInfos by the next save. */
  renameMap(name: string): void {
    const id = this.mapId();
    if (id === null) return;
    this.set({ pendingNames: { ...this.state.pendingNames, [String(id)]: name } });
    this.changed();
  }

  /** The header's name: MapInfos's (with a typed one), else the file name without ".yaml". */
  mapName(): string {
    const file = this.state.currentFile ?? "";
    const id = this.mapId();
    const name = id === null ? undefined : mapInfoEntry(this.shownMapInfos(), id)?.name;
    return typeof name === "string" ? name : file.replace(/\.yaml$/, "");
  }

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

function withoutWritten(
  current: Readonly<Record<string, string>>,
  written: Readonly<Record<string, string>>,
): Record<string, string> {
  return Object.fromEntries(Object.entries(current).filter(([id, name]) => written[id] !== name));
}
