// The global search dialog's inputs, kept while it is closed, and the changes made to them. Pure.
//
//   initialDialogState            what a new dialog shows
//   forNewProject(state)          another project: queries, selections and replacement start over;
//                                 the tab and the asset fields stay
//   withFilter(state, filter)     a request from the shell (a scope, a tab, a switch, a command list)
//   withSearchCommand(state, code, engine)       chooses the searched command
//   withReplacementCommand(state, code, engine)  chooses the replacing command and its default rows
//   searchInputs(state)           what the shown tab's search reads
import type { EngineType, CommandListQuery } from "../../foundation/model";
import { defaultCommandParameters } from "../../events";
import type { ParamCondition } from "../finders/commandFinder";
import { MAX_PARAMETER_INDEX, parameterRows } from "../replace/parameterValues";
import type { GlobalSearchFilter } from "./searchFilter";

export const SEARCH_TABS = ["switches", "variables", "commands", "events", "assets"] as const;
export type SearchTab = (typeof SEARCH_TABS)[number];

/** The whole project, or one map by id. */
export type SearchScope = "all" | number;

export interface DialogState {
  tab: SearchTab;
  scope: SearchScope;
  scopeMenuOpen: boolean;
  mapFilter: string;
  switchQuery: string;
  variableQuery: string;
  selectedSwitch: number | null;
  selectedVariable: number | null;
  selectedCommand: number | null;
  commandMenuOpen: boolean;
  commandFilter: string;
  paramConditions: ParamCondition[];
  replaceMode: boolean;
  replacementCommand: number | null;
  replacementMenuOpen: boolean;
  replacementFilter: string;
  replacementRows: ParamCondition[];
  eventNameQuery: string;
  graphicQuery: string;
  direction: number | null;
  pattern: number | null;
  charIndex: number | null;
  graphicSuggestionsOpen: boolean;
  commandListQuery: CommandListQuery | null;
  exactMatch: boolean;
  assetQuery: string;
  exactAssetMatch: boolean;
  assetReplaceMode: boolean;
  newAssetName: string;
}

/** How the panels change the dialog's inputs: some fields, or a change of the whole state. */
export type UpdateState = (change: Partial<DialogState> | ((state: DialogState) => DialogState)) => void;

export const initialDialogState: DialogState = {
  tab: "switches",
  scope: "all",
  scopeMenuOpen: false,
  mapFilter: "",
  switchQuery: "",
  variableQuery: "",
  selectedSwitch: null,
  selectedVariable: null,
  selectedCommand: null,
  commandMenuOpen: false,
  commandFilter: "",
  paramConditions: [],
  replaceMode: false,
  replacementCommand: null,
  replacementMenuOpen: false,
  replacementFilter: "",
  replacementRows: [],
  eventNameQuery: "",
  graphicQuery: "",
  direction: null,
  pattern: null,
  charIndex: null,
  graphicSuggestionsOpen: false,
  commandListQuery: null,
  exactMatch: false,
  assetQuery: "",
  exactAssetMatch: false,
  assetReplaceMode: false,
  newAssetName: "",
};

export function forNewProject(state: DialogState): DialogState {
  const kept: (keyof DialogState)[] = [
    "tab",
    "commandMenuOpen",
    "commandFilter",
    "graphicSuggestionsOpen",
    "assetQuery",
    "exactAssetMatch",
    "assetReplaceMode",
    "newAssetName",
  ];
  return { ...initialDialogState, ...Object.fromEntries(kept.map((key) => [key, state[key]])) };
}

function isSearchTab(tab: unknown): tab is SearchTab {
  return (SEARCH_TABS as readonly unknown[]).includes(tab);
}

export function withFilter(state: DialogState, filter: GlobalSearchFilter | null): DialogState {
  const next: DialogState = { ...state, scope: typeof filter?.scopeMapId === "number" ? filter.scopeMapId : "all" };
  if (!filter) return next;
  if (isSearchTab(filter.tab)) next.tab = filter.tab;
  if (typeof filter.targetId === "number") {
    if (next.tab === "switches") next.selectedSwitch = filter.targetId;
    if (next.tab === "variables") next.selectedVariable = filter.targetId;
  }
  if (filter.commandList) {
    next.commandListQuery = filter.commandList;
    next.exactMatch = false;
    next.tab = "events";
  }
  return next;
}

function defaultRows(code: number, engineType: EngineType): ParamCondition[] {
  return parameterRows(defaultCommandParameters(code, engineType));
}

export function withSearchCommand(state: DialogState, code: number, engineType: EngineType): DialogState {
  const next: DialogState = {
    ...state,
    selectedCommand: code,
    commandMenuOpen: false,
    commandFilter: "",
    paramConditions: [],
  };
  if (state.replacementCommand === null) {
    next.replacementCommand = code;
    next.replacementRows = defaultRows(code, engineType);
  }
  return next;
}

export function withReplacementCommand(state: DialogState, code: number, engineType: EngineType): DialogState {
  return {
    ...state,
    replacementCommand: code,
    replacementMenuOpen: false,
    replacementFilter: "",
    replacementRows: defaultRows(code, engineType),
  };
}

/** The lowest index from 0 to 9 no row has, or 10 when all are taken. */
function nextRowIndex(rows: readonly ParamCondition[]): number {
  for (let index = 0; index < MAX_PARAMETER_INDEX; index++) if (!rows.some((row) => row.index === index)) return index;
  return MAX_PARAMETER_INDEX;
}

export function withRowAdded(rows: readonly ParamCondition[]): ParamCondition[] {
  return [...rows, { index: nextRowIndex(rows), value: "" }];
}

/** Escape closes the innermost open menu first; the graphic pick list stays. Undefined: close the dialog. */
export function withEscape(state: DialogState): DialogState | undefined {
  if (state.scopeMenuOpen) return { ...state, scopeMenuOpen: false };
  if (state.commandMenuOpen) return { ...state, commandMenuOpen: false };
  if (state.replacementMenuOpen) return { ...state, replacementMenuOpen: false };
  return undefined;
}

/** The inputs the shown tab's search reads. */
export function searchInputs(state: DialogState): unknown[] {
  const common = [state.tab, state.scope];
  switch (state.tab) {
    case "switches":
      return [...common, state.selectedSwitch];
    case "variables":
      return [...common, state.selectedVariable];
    case "commands":
      return [...common, state.selectedCommand, state.paramConditions];
    case "events":
      return [
        ...common,
        state.eventNameQuery,
        state.graphicQuery,
        state.direction,
        state.pattern,
        state.charIndex,
        state.exactMatch,
        state.commandListQuery,
      ];
    case "assets":
      return [...common, state.assetQuery, state.exactAssetMatch];
  }
}
