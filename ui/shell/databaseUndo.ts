// Undo history of the open database tab: one entry per burst of edits to the same fields.
import { isMap, isSeq, type Document } from "yaml";
import type { PlainRecord } from "./shellTypes";

export const UNDO_LIMIT = 60;
export const UNDO_MERGE_WINDOW_MS = 800;

export interface DatabaseUndoEntry {
  itemId: unknown;
  /** The values before the change; a key the item did not have is absent. */
  prevFields: PlainRecord;
  nextFields: PlainRecord;
  timestamp: number;
}

export interface UndoState {
  undoStack: readonly DatabaseUndoEntry[];
  redoStack: readonly DatabaseUndoEntry[];
}

export const EMPTY_UNDO: UndoState = { undoStack: [], redoStack: [] };

function sameJson(a: unknown, b: unknown): boolean {
  return JSON.stringify(a) === JSON.stringify(b);
}

function sameKeys(a: PlainRecord, b: PlainRecord): boolean {
  const left = Object.keys(a);
  const right = new Set(Object.keys(b));
  return left.length === right.size && left.every((key) => right.has(key));
}

export function recordChange(
  history: UndoState,
  item: PlainRecord,
  fields: PlainRecord,
  now: number,
): UndoState {
  const keys = Object.keys(fields);
  if (keys.length === 0 || keys.every((key) => sameJson(item[key], fields[key]))) return history;

  const prevFields: PlainRecord = {};
  for (const key of keys) {
    if (key in item && item[key] !== undefined) prevFields[key] = structuredClone(item[key]);
  }
  const nextFields = structuredClone(fields);
  const last = history.undoStack[history.undoStack.length - 1];
  if (
    last &&
    last.itemId === item.id &&
    now - last.timestamp < UNDO_MERGE_WINDOW_MS &&
    sameKeys(last.nextFields, fields)
  ) {
    const merged: DatabaseUndoEntry = { ...last, nextFields, timestamp: now };
    return { undoStack: [...history.undoStack.slice(0, -1), merged], redoStack: [] };
  }
  const entry: DatabaseUndoEntry = { itemId: item.id, prevFields, nextFields, timestamp: now };
  return { undoStack: [...history.undoStack, entry].slice(-UNDO_LIMIT), redoStack: [] };
}

/** What to write for one step back or forward: fields to set and keys to take away. */
export interface FieldRestore {
  itemId: unknown;
  set: PlainRecord;
  remove: string[];
}

export function undoStep(entry: DatabaseUndoEntry): FieldRestore {
  // Keys the edit added did not exist before it: undo takes them away again.
  const remove = Object.keys(entry.nextFields).filter((key) => !(key in entry.prevFields));
  return { itemId: entry.itemId, set: structuredClone(entry.prevFields), remove };
}

export function redoStep(entry: DatabaseUndoEntry): FieldRestore {
  return { itemId: entry.itemId, set: structuredClone(entry.nextFields), remove: [] };
}

export function applyToItems(items: readonly PlainRecord[], change: FieldRestore): PlainRecord[] {
  let done = false;
  return items.map((item) => {
    if (done || item.id !== change.itemId) return item;
    done = true;
    const next: PlainRecord = { ...item, ...change.set };
    for (const key of change.remove) delete next[key];
    return next;
  });
}

/** Removes keys from the first mapping of the document's root list whose `id` is the given one. */
export function removeYamlListItemKeys(doc: Document, id: unknown, keys: readonly string[]): void {
  if (keys.length === 0 || !isSeq(doc.contents)) return;
  for (const node of doc.contents.items) {
    if (isMap(node) && node.get("id") === id) {
      for (const key of keys) if (key !== "id") node.delete(key);
      return;
    }
  }
}
