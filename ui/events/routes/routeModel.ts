// The move-route editor's state and step operations, apart from the screen. Nothing reaches the
// route until OK, which hands back every key of the route it was given.
import { defaultMoveCommand } from "../../map";
import { isRecord } from "../../foundation/model";
import { orElse } from "../fields/formValues";

export type RouteStep = Record<string, unknown>;

export interface RouteEditorState {
  repeat: boolean;
  skippable: boolean;
  wait: boolean;
  steps: RouteStep[];
  /** Position of the selected step, or null. */
  selected: number | null;
}

function flag(value: unknown, fallback: boolean): boolean {
  return Boolean(orElse(value, fallback));
}

/** The editor's state for a route: its steps without nulls and end steps; the first one selected. */
export function openRoute(route: unknown): RouteEditorState {
  const given = isRecord(route) ? route : {};
  const list = Array.isArray(given.list) ? given.list : [];
  const steps = list.filter((step): step is RouteStep => isRecord(step) && step.code !== 0);
  return {
    repeat: flag(given.repeat, true),
    skippable: flag(given.skippable, false),
    wait: flag(given.wait, false),
    steps,
    selected: steps.length > 0 ? 0 : null,
  };
}

/** Adds a step of `code` after the selected one (or at the end) and selects it. */
export function addStep(state: RouteEditorState, code: number, parameters?: unknown[]): RouteEditorState {
  const step: RouteStep = { code, parameters: parameters ?? defaultMoveCommand(code).parameters };
  const at = state.selected === null ? state.steps.length : state.selected + 1;
  const steps = [...state.steps.slice(0, at), step, ...state.steps.slice(at)];
  return { ...state, steps, selected: at };
}

export function canMove(state: RouteEditorState, direction: -1 | 1): boolean {
  if (state.selected === null) return false;
  const target = state.selected + direction;
  return target >= 0 && target < state.steps.length;
}

/** Swaps the selected step with its neighbour; the selection follows it. */
export function moveStep(state: RouteEditorState, direction: -1 | 1): RouteEditorState {
  if (!canMove(state, direction)) return state;
  const from = state.selected!;
  const to = from + direction;
  const steps = [...state.steps];
  [steps[from], steps[to]] = [steps[to], steps[from]];
  return { ...state, steps, selected: to };
}

/** Removes the selected step; the step that followed takes its place in the selection. */
export function deleteStep(state: RouteEditorState): RouteEditorState {
  if (state.selected === null) return state;
  const steps = state.steps.filter((_, k) => k !== state.selected);
  const selected = steps.length === 0 ? null : Math.min(state.selected, steps.length - 1);
  return { ...state, steps, selected };
}

export function clearSteps(state: RouteEditorState): RouteEditorState {
  return { ...state, steps: [], selected: null };
}

/** Replaces the selected step's parameters; its other keys stay. */
export function setStepParameters(state: RouteEditorState, parameters: unknown[]): RouteEditorState {
  if (state.selected === null) return state;
  const steps = [...state.steps];
  steps[state.selected] = { ...steps[state.selected], parameters };
  return { ...state, steps, selected: state.selected };
}

export function stepParameters(step: RouteStep | undefined): unknown[] {
  return Array.isArray(step?.parameters) ? step.parameters : [];
}

/**
 * The route OK hands back: every key of the given route, with the flags and the steps as edited and
 * one end step. `wait` is written only where the editor shows it; elsewhere it stays as given.
 */
export function routeResult(route: unknown, state: RouteEditorState, writesWait: boolean): Record<string, unknown> {
  const out: Record<string, unknown> = isRecord(route) ? { ...route } : {};
  out.repeat = state.repeat;
  out.skippable = state.skippable;
  if (writesWait) out.wait = state.wait;
  out.list = [
    ...state.steps.map((step) => ({ ...step, code: step.code, parameters: orElse(step.parameters, []) })),
    { code: 0, parameters: [] },
  ];
  return out;
}
