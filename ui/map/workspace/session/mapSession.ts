// One open map: its document, plain copy, layers and ghost map, with the compact undo history.
// Every change goes through here, so that it lands in the document, the plain copy and the
// history alike. The plain copy is replaced, never changed in place, on every event change.
import { isMap } from "yaml";
import type { Document, YAMLMap } from "yaml";
import { keyText, mergeFields } from "../../../foundation/yaml";
import type { EngineType } from "../../../foundation/model";
import type { LayerChange } from "../../canvas/mapCanvasProps";
import type { GhostMap, MapEvents } from "../../mapEvents/eventTypes";
import type { MapTableData } from "../../model/table";
import { applyCellDiff, takeCellDiff, type CellDiff } from "../history/cellDiff";
import {
  canRedo,
  canUndo,
  pushStep,
  redoStep,
  startHistory,
  undoStep,
  type CompactHistory,
  type HistoryMove,
  type HistoryStep,
} from "../history/compactHistory";
import { applyEventDiffs, recordEventChange, type EventHolder } from "../history/eventDiff";
import { lostCells, resizeLayer, restoreLayer, type MapSizes, type ResizeDiff } from "../history/resizeDiff";
import type { MapCacheEntry, PlainMap } from "../model/mapFile";

export function firstEventId(events: MapEvents): string | null {
  return Object.keys(events)[0] ?? null;
}

function copyLayers(layers: readonly Uint16Array[]): Uint16Array[] {
  return layers.map((layer) => layer.slice());
}

export class MapSession implements EventHolder {
  doc: Document;
  plain: PlainMap;
  table: MapTableData | null;
  readonly tableError: string | undefined;
  ghostMap: GhostMap;
  history: CompactHistory;
  selection: readonly string[];
  /** The layers as they stand at the current history step (the canvas paints ahead of it). */
  private baseline: Uint16Array[];

  constructor(
    entry: MapCacheEntry,
    readonly file: string,
    readonly engine: EngineType,
    selection: readonly string[],
  ) {
    this.doc = entry.doc;
    this.plain = entry.parsed;
    this.table = entry.tableData;
    this.tableError = entry.tableError;
    this.ghostMap = entry.ghostMap;
    this.selection = selection;
    this.baseline = copyLayers(entry.tableData?.layers ?? []);
    this.history = startHistory(selection);
  }

  get events(): MapEvents {
    return this.plain.events;
  }

  set events(events: MapEvents) {
    this.plain = { ...this.plain, events };
  }

  /** What the cache keeps of this map. */
  entry(): MapCacheEntry {
    return {
      doc: this.doc,
      parsed: this.plain,
      tableData: this.table,
      tableError: this.tableError,
      ghostMap: this.ghostMap,
    };
  }

  get canUndo(): boolean {
    return canUndo(this.history);
  }

  get canRedo(): boolean {
    return canRedo(this.history);
  }

  /** The layers' size: the table's. */
  size(): MapSizes | null {
    return this.table ? { width: this.table.width, height: this.table.height } : null;
  }

  private push(step: Omit<HistoryStep, "selection">): void {
    this.history = pushStep(this.history, { ...step, selection: this.selection });
  }

  // ---------------------------------------------------------------- tiles

  /** The canvas changed cells without an undo step (in the layers it was handed). */
  updateLayers(layers: Uint16Array[]): void {
    if (this.table && this.table.layers !== layers) this.table = { ...this.table, layers };
  }

  /** The canvas committed: the cells changed since the last commit become one step. */
  commitLayers(layers: Uint16Array[], change: LayerChange | null): void {
    if (!this.table) return;
    this.table = { ...this.table, layers };
    const { width, height } = this.table;
    const diff = change ? takeCellDiff(this.baseline, layers, width, height, change.layer, change.rect) : null;
    const cells: CellDiff[] = diff ? [diff] : [];
    this.push({ cells, events: [], resize: null });
  }

  // ---------------------------------------------------------------- events

  /**
   * Changes events as one undo step. `ids` are the events the change may touch; `change` returns
   * the ids it added, or false when it changed nothing (no step then). `selection` gives the
   * map's selection after the change from the added ids.
   */
  changeEvents(
    ids: readonly string[],
    change: () => readonly string[] | false,
    selection?: (added: readonly string[]) => readonly string[],
  ): readonly string[] | null {
    const events = this.events;
    const ghostMap = this.ghostMap;
    this.events = { ...events };
    this.ghostMap = { ...ghostMap };
    const outcome: { added: readonly string[] | false } = { added: false };
    const diffs = recordEventChange(this, ids, () => {
      outcome.added = change();
      return outcome.added || [];
    });
    const done = outcome.added;
    if (done === false) {
      this.events = events;
      this.ghostMap = ghostMap;
      return null;
    }
    if (selection) this.selection = selection(done);
    this.push({ cells: [], events: diffs, resize: null });
    return done;
  }

  select(ids: readonly string[]): void {
    this.selection = ids;
  }

  // ---------------------------------------------------------------- size

  /**
   * Rebuilds every layer at a new size (anchored at the top left) as one undo step, and gives the
   * map its new `width` and `height`. Without layers only the map's own size changes.
   */
  resize(width: number, height: number): void {
    const ownBefore = { width: this.plain.width, height: this.plain.height };
    const ownAfter = { width, height };
    const table = this.table;
    const before = table
      ? { width: table.width, height: table.height }
      : { width: Number(ownBefore.width) || 0, height: Number(ownBefore.height) || 0 };
    const after = { width, height };
    const lost = table ? table.layers.map((layer) => lostCells(layer, before, after)) : [];
    const diff: ResizeDiff = { before, after, ownBefore, ownAfter, lost };
    this.applyResize(diff, "after");
    this.push({ cells: [], events: [], resize: diff });
  }

  private applyResize(diff: ResizeDiff, side: "before" | "after"): void {
    const table = this.table;
    if (table) {
      const layers =
        side === "after"
          ? table.layers.map((layer) => resizeLayer(layer, diff.before, diff.after))
          : table.layers.map((layer, i) => restoreLayer(layer, diff, diff.lost[i] ?? new Uint16Array(0)));
      const size = diff[side];
      this.table = { ...table, width: size.width, height: size.height, layers };
      this.baseline = copyLayers(layers);
    }
    this.setOwnSize(side === "after" ? diff.ownAfter : diff.ownBefore);
  }

  private setOwnSize(size: { width: unknown; height: unknown }): void {
    const root = isMap(this.doc.contents) ? (this.doc.contents as YAMLMap) : null;
    const plain: PlainMap = { ...this.plain };
    for (const key of ["width", "height"] as const) {
      const value = size[key];
      if (value === undefined) {
        delete plain[key];
        if (root) root.items = root.items.filter((pair) => keyText(pair) !== key);
      } else {
        plain[key] = value;
      }
    }
    const set = Object.fromEntries(Object.entries(size).filter(([, value]) => value !== undefined));
    if (root && Object.keys(set).length > 0) mergeFields(this.doc, root, set, { engine: this.engine, kind: "map" });
    this.plain = plain;
  }

  // ---------------------------------------------------------------- undo and redo

  private apply(step: HistoryStep, side: "before" | "after"): void {
    if (step.events.length > 0) {
      this.events = { ...this.events };
      this.ghostMap = { ...this.ghostMap };
    }
    if (side === "after") {
      if (step.resize) this.applyResize(step.resize, "after");
      this.applyCells(step.cells, "after");
      applyEventDiffs(this, step.events, "after", this.engine);
    } else {
      applyEventDiffs(this, step.events, "before", this.engine);
      this.applyCells([...step.cells].reverse(), "before");
      if (step.resize) this.applyResize(step.resize, "before");
    }
  }

  private applyCells(cells: readonly CellDiff[], side: "before" | "after"): void {
    if (!this.table || cells.length === 0) return;
    for (const diff of cells) applyCellDiff(diff, side, this.table.layers, this.baseline, this.table.width);
    // A new list of the same layers: the canvas draws its tiles again when the list changes.
    this.table = { ...this.table, layers: [...this.table.layers] };
  }

  undo(): boolean {
    return this.move(undoStep(this.history), "before");
  }

  redo(): boolean {
    return this.move(redoStep(this.history), "after");
  }

  private move(found: HistoryMove | undefined, side: "before" | "after"): boolean {
    if (!found) return false;
    this.apply(found.step, side);
    this.history = found.history;
    this.selection = found.selection;
    return true;
  }
}
