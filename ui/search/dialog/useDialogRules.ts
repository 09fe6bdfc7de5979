// The lists of the Switches and Variables tabs, and the rules that keep a selection: a shown
// list always has one of its ids selected, and the Event Commands tab always has a command.
import { useEffect, useMemo } from "react";
import type { EngineType } from "../../foundation/model";
import type { SearchSource } from "../indexing/searchSource";
import { withSearchCommand, type DialogState, type UpdateState } from "./dialogState";
import { commandEntries, idRows, type IdRow } from "./searchView";

export interface IdLists {
  switches: IdRow[];
  variables: IdRow[];
}

/** The lists of the loaded index; none without one (while it loads, or when it could not be loaded). */
export function useIdLists(
  state: DialogState,
  names: Pick<SearchSource, "switches" | "variables"> | null,
): IdLists | null {
  const { switchQuery, variableQuery } = state;
  return useMemo(
    () =>
      names && {
        switches: idRows(names.switches, switchQuery),
        variables: idRows(names.variables, variableQuery),
      },
    [names, switchQuery, variableQuery],
  );
}

function keptSelection(rows: readonly IdRow[], selected: number | null): number | null {
  if (rows.length === 0 || (selected !== null && rows.some((row) => row.id === selected))) return selected;
  return rows[0].id;
}

export function useDialogRules(
  state: DialogState,
  update: UpdateState,
  lists: IdLists | null,
  engineType: EngineType,
): void {
  const { tab, selectedSwitch, selectedVariable, selectedCommand } = state;
  useEffect(() => {
    if (tab === "switches" && lists) {
      const kept = keptSelection(lists.switches, selectedSwitch);
      if (kept !== selectedSwitch) update({ selectedSwitch: kept });
    } else if (tab === "variables" && lists) {
      const kept = keptSelection(lists.variables, selectedVariable);
      if (kept !== selectedVariable) update({ selectedVariable: kept });
    } else if (tab === "commands" && selectedCommand === null) {
      const first = commandEntries(engineType, "")[0];
      if (first) update((s) => withSearchCommand(s, first.code, engineType));
    }
  }, [tab, selectedSwitch, selectedVariable, selectedCommand, lists, update, engineType]);
}
