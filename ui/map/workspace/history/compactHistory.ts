// The map's undo history. Each step keeps only what it changed: the cells of the rectangle a
// commit touched (before and after), the events that changed with clones of their document
// nodes, or a resize with the cells it cut off. The first step is the state the map was opened
// in; undo is possible above it.
import type { CellDiff } from "./cellDiff";
import type { EventDiff } from "./eventDiff";
import type { ResizeDiff } from "./resizeDiff";

export const HISTORY_STEPS = 60;

export interface HistoryStep {
  /** The event selection of the state this step leads to. */
  selection: readonly string[];
  cells: readonly CellDiff[];
  events: readonly EventDiff[];
  resize: ResizeDiff | null;
}

export interface CompactHistory {
  steps: readonly HistoryStep[];
  index: number;
}

export function startHistory(selection: readonly string[]): CompactHistory {
  return { steps: [{ selection, cells: [], events: [], resize: null }], index: 0 };
}

/** Drops every step after the current one, appends, and keeps the last sixty. */
export function pushStep(history: CompactHistory, step: HistoryStep, limit = HISTORY_STEPS): CompactHistory {
  const steps = [...history.steps.slice(0, history.index + 1), step];
  const kept = steps.length > limit ? steps.slice(steps.length - limit) : steps;
  return { steps: kept, index: kept.length - 1 };
}

export function canUndo(history: CompactHistory): boolean {
  return history.index > 0;
}

export function canRedo(history: CompactHistory): boolean {
  return history.index < history.steps.length - 1;
}

/** A step to revert or apply again, the selection to go back to and the history afterwards. */
export interface HistoryMove {
  step: HistoryStep;
  selection: readonly string[];
  history: CompactHistory;
}

/** The step to revert and the selection to go back to, or undefined at the start. */
export function undoStep(history: CompactHistory): HistoryMove | undefined {
  if (!canUndo(history)) return undefined;
  const index = history.index - 1;
  return {
    step: history.steps[history.index],
    selection: history.steps[index].selection,
    history: { ...history, index },
  };
}

/** The step to apply again, or undefined at the end. */
export function redoStep(history: CompactHistory): HistoryMove | undefined {
  if (!canRedo(history)) return undefined;
  const index = history.index + 1;
  const step = history.steps[index];
  return { step, selection: step.selection, history: { ...history, index } };
}

/** Bytes held by the steps' cells (for the memory benchmark). */
export function historyCellBytes(history: CompactHistory): number {
  let bytes = 0;
  for (const step of history.steps) {
    for (const cell of step.cells) bytes += cell.before.byteLength + cell.after.byteLength;
    for (const lost of step.resize?.lost ?? []) bytes += lost.byteLength;
  }
  return bytes;
}
