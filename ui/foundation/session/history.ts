// Undo history of field edits, for any screen: one entry per burst of edits to the same fields of
// the same target (a database item, a common event, the system object ...).
//
//   history = recordChange(history, target, currentValues, fields, Date.now())
//   const step = takeUndo(history)   → { history, restore: { target, set, remove } } or undefined
//   const step = takeRedo(history)
//   values = applyRestore(values, step.restore)
//
// The histories are plain values: a screen keeps one in its state and writes each restore into its
// document (set the fields through the merge, delete the keys of `remove`).

import type { PlainRecord } from "../model/plainRecord";

export const HISTORY_LIMIT = 60;
const HISTORY_MERGE_WINDOW_MS = 800;

export interface HistoryEntry<T = unknown> {
  target: T;
  /** The values before the change; a key the target did not have is absent. */
  prevFields: PlainRecord;
  nextFields: PlainRecord;
  /** When the entry was made or last merged, in milliseconds. */
  timestamp: number;
}

export interface History<T = unknown> {
  undoStack: readonly HistoryEntry<T>[];
  redoStack: readonly HistoryEntry<T>[];
}

export const EMPTY_HISTORY: History<never> = { undoStack: [], redoStack: [] };

export interface HistoryOptions {
  limit?: number;
  mergeWindowMs?: number;
}

/** What to write for one step back or forward: fields to set and keys to take away. */
export interface FieldRestore<T = unknown> {
  target: T;
  set: PlainRecord;
  remove: string[];
}

function sameJson(a: unknown, b: unknown): boolean {
  return JSON.stringify(a) === JSON.stringify(b);
}

function sameKeys(a: PlainRecord, b: PlainRecord): boolean {
  const left = Object.keys(a);
  const right = new Set(Object.keys(b));
  return left.length === right.size && left.every((key) => right.has(key));
}

/**
 * Records that `fields` are set on `target`, whose values are `current` before the change.
 * Nothing is recorded when no value changes; quick edits of the same keys merge into one entry;
 * any change empties the redo stack.
 */
export function recordChange<T>(
  history: History<T>,
  target: T,
  current: PlainRecord,
  fields: PlainRecord,
  now: number,
  options: HistoryOptions = {},
): History<T> {
  const limit = options.limit ?? HISTORY_LIMIT;
  const window = options.mergeWindowMs ?? HISTORY_MERGE_WINDOW_MS;
  const keys = Object.keys(fields);
  if (keys.length === 0 || keys.every((key) => sameJson(current[key], fields[key]))) return history;

  const prevFields: PlainRecord = {};
  for (const key of keys) {
    if (key in current && current[key] !== undefined) prevFields[key] = structuredClone(current[key]);
  }
  const nextFields = structuredClone(fields);
  const last = history.undoStack[history.undoStack.length - 1];
  if (last && Object.is(last.target, target) && now - last.timestamp < window && sameKeys(last.nextFields, fields)) {
    const merged: HistoryEntry<T> = { ...last, nextFields, timestamp: now };
    return { undoStack: [...history.undoStack.slice(0, -1), merged], redoStack: [] };
  }
  const entry: HistoryEntry<T> = { target, prevFields, nextFields, timestamp: now };
  return { undoStack: [...history.undoStack, entry].slice(-limit), redoStack: [] };
}

function undoRestore<T>(entry: HistoryEntry<T>): FieldRestore<T> {
  // Keys the edit added did not exist before it: undo takes them away again.
  const remove = Object.keys(entry.nextFields).filter((key) => !(key in entry.prevFields));
  return { target: entry.target, set: structuredClone(entry.prevFields), remove };
}

function redoRestore<T>(entry: HistoryEntry<T>): FieldRestore<T> {
  return { target: entry.target, set: structuredClone(entry.nextFields), remove: [] };
}

/** The last edit undone: the history afterwards and what to write. */
export function takeUndo<T>(history: History<T>): { history: History<T>; restore: FieldRestore<T> } | undefined {
  const entry = history.undoStack[history.undoStack.length - 1];
  if (!entry) return undefined;
  return {
    history: { undoStack: history.undoStack.slice(0, -1), redoStack: [...history.redoStack, entry] },
    restore: undoRestore(entry),
  };
}

/** The last undone edit made again. */
export function takeRedo<T>(history: History<T>): { history: History<T>; restore: FieldRestore<T> } | undefined {
  const entry = history.redoStack[history.redoStack.length - 1];
  if (!entry) return undefined;
  return {
    history: { undoStack: [...history.undoStack, entry], redoStack: history.redoStack.slice(0, -1) },
    restore: redoRestore(entry),
  };
}

/** The values with a restore applied. */
export function applyRestore(values: PlainRecord, restore: FieldRestore): PlainRecord {
  const next: PlainRecord = { ...values, ...restore.set };
  for (const key of restore.remove) delete next[key];
  return next;
}
