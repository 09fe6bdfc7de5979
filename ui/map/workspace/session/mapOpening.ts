// Which map the Maps tab shows: the project's map files and the navigation targets choose it, an
// unsaved map is saved before another opens, and every map read is kept (one cache entry per map)
// until the project changes. The templates and the tileset list load with the tab; a map opens
// only once the tileset list is there.
import { clearProjectCaches, errorText, readProjectFile } from "../../../foundation/host";
import type { TilesetRecord } from "../../model/tileIds";
import { loadTemplates } from "../../templates/templatesFile";
import { TILESETS_PATH } from "../model/firstReads";
import { mapFilePath, readMapSteps, type MapCacheEntry } from "../model/mapFile";
import { targetEventId } from "../model/selection";
import { parseTilesetList } from "../model/tilesetList";
import { MapSession, firstEventId } from "./mapSession";
import type { MapNavigationTarget } from "./navigationTarget";
import type { WorkspaceController } from "./workspaceController";

type MapRead = { ok: true; entry: MapCacheEntry } | { ok: false; error: string };

export class MapOpening {
  private readonly cache = new Map<string, MapCacheEntry>();
  private target: MapNavigationTarget | null = null;
  private loadRun = 0;
  private tilesetList: Promise<void> | null = null;

  constructor(private readonly workspace: WorkspaceController) {}

  // ---------------------------------------------------------------- project

  /** Loads what the whole tab needs: templates and tilesets; the caches start empty. */
  async start(): Promise<void> {
    clearProjectCaches();
    const path = this.workspace.projectPath;
    await Promise.all([loadTemplates(path).then((templates) => this.workspace.set({ templates })), this.tilesets()]);
  }

  /** The tileset list, loaded once; maps open after it, so that none is drawn with no tileset first. */
  private tilesets(): Promise<void> {
    this.tilesetList ??= this.loadTilesets().then((tilesets) => this.workspace.set({ tilesets }));
    return this.tilesetList;
  }

  private async loadTilesets(): Promise<TilesetRecord[]> {
    const { engine, projectPath } = this.workspace;
    if (engine === "vx" || !projectPath) return [];
    let text: string;
    try {
      text = await readProjectFile(projectPath, TILESETS_PATH);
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

  // ---------------------------------------------------------------- map files and targets

  /** The project's map files changed: the target's map, else the current one, else the first. */
  setMapFiles(mapFiles: readonly string[]): void {
    this.workspace.set({ mapFiles });
    const current = this.workspace.getState().currentFile;
    const wanted = this.target && mapFiles.includes(this.target.mapFile) ? this.target.mapFile : null;
    if (wanted && wanted !== current) void this.selectMap(wanted);
    else if (current === null || !mapFiles.includes(current)) {
      if (mapFiles.length > 0) void this.selectMap(mapFiles[0]);
      else this.showNoMap();
    }
  }

  private showNoMap(): void {
    this.workspace.set({ currentFile: null, status: { kind: "none" }, editor: null, dialog: null });
    this.workspace.setClean();
  }

  /** A navigation target arrived: another map is switched to, the open one selects at once. */
  setTarget(target: MapNavigationTarget | null): void {
    this.target = target;
    const state = this.workspace.getState();
    if (!target || !state.mapFiles.includes(target.mapFile)) return;
    if (target.mapFile !== state.currentFile) {
      void this.selectMap(target.mapFile).then((switched) => {
        // Staying on an unsaved map drops the target: it was reported.
        if (!switched && this.target === target) this.consumeTarget();
      });
    } else {
      const session = this.workspace.session();
      if (session) this.applyTarget(session, target);
    }
  }

  private consumeTarget(): void {
    this.target = null;
    this.workspace.deps.onTargetConsumed?.();
  }

  private applyTarget(session: MapSession, target: MapNavigationTarget): void {
    this.consumeTarget();
    const id = targetEventId(session.events, session.ghostMap, target.eventId);
    if (id === null) return;
    session.select([id]);
    this.workspace.set({ mode: "events", editor: null });
    if (target.openEditor) this.workspace.openEditor(id, target.pageIndex ?? 0);
  }

  // ---------------------------------------------------------------- opening a map

  /**
   * Switches to another map; an unsaved map is saved first. When that save fails the map stays
   * open with its unsaved mark and the failure is shown. Answers whether the switch happened.
   */
  async selectMap(file: string): Promise<boolean> {
    const state = this.workspace.getState();
    if (file === state.currentFile && state.status.kind !== "none") return true;
    if (state.dirty && !(await this.workspace.saveBeforeLeaving("Auto-save map failed:"))) return false;
    this.open(file);
    return true;
  }

  private open(file: string): void {
    const run = ++this.loadRun;
    this.workspace.set({ currentFile: file, editor: null, dialog: null });
    this.workspace.setClean();
    const cached = this.cache.get(file);
    if (cached) {
      this.opened(file, cached);
      return;
    }
    this.workspace.set({ status: { kind: "loading", file } });
    void Promise.all([this.read(file), this.tilesets()]).then(([read]) => {
      if (run !== this.loadRun) return;
      if (read.ok) {
        this.cache.set(file, read.entry);
        this.opened(file, read.entry);
      } else {
        this.workspace.set({ status: { kind: "failed", file, error: read.error } });
      }
    });
  }

  private async read(file: string): Promise<MapRead> {
    let text: string;
    try {
      text = await this.workspace.document.read(mapFilePath(file));
    } catch (error) {
      console.error(`Failed to read ${mapFilePath(file)}:`, error);
      return { ok: false, error: errorText(error) };
    }
    const read = await this.workspace.inSlices("opening", readMapSteps(text));
    if (!read.ok) console.error("Failed to parse map YAML:", read.error);
    else if (read.entry.tableError) console.error(`No map table data in ${file}:`, read.entry.tableError);
    return read;
  }

  private opened(file: string, entry: MapCacheEntry): void {
    const first = firstEventId(entry.parsed.events);
    const session = new MapSession(entry, file, this.workspace.engine, first ? [first] : []);
    this.workspace.set({ status: { kind: "open", file, session } });
    const target = this.target;
    if (target && target.mapFile === file) this.applyTarget(session, target);
  }

  /** Keeps a map as it was written, for when it is opened again. */
  remember(file: string, entry: MapCacheEntry): void {
    this.cache.set(file, entry);
  }

  /** Drops the cached copies of every map but the open one: they are read again when opened. */
  forgetOtherMaps(): void {
    const current = this.workspace.getState().currentFile;
    for (const file of [...this.cache.keys()]) if (file !== current) this.cache.delete(file);
  }

  /** Reads the open map again from its file (after template instances were unlinked in it). */
  async reloadCurrent(): Promise<void> {
    const file = this.workspace.getState().currentFile;
    if (!file) return;
    const read = await this.read(file);
    if (!read.ok) throw read.error;
    this.cache.set(file, read.entry);
    this.opened(file, read.entry);
    this.workspace.setClean();
  }
}
