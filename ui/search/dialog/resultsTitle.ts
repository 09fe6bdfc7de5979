// The results header's title for the shown tab and its inputs.
import type { TFunction } from "i18next";
import type { EngineType } from "../../foundation/model";
import { getCommandInfo } from "../../events";
import type { SearchSource } from "../indexing/searchSource";
import type { DialogState } from "./dialogState";
import { graphicSummary } from "./searchView";

function nameAt(names: readonly unknown[], id: number): string {
  const name = names[id];
  return typeof name === "string" ? name : "";
}

export function resultsTitle(
  t: TFunction,
  state: DialogState,
  names: Pick<SearchSource, "switches" | "variables"> | null,
  engineType: EngineType,
): string {
  switch (state.tab) {
    // The names come with the index.
    case "switches":
      return state.selectedSwitch === null || names === null
        ? ""
        : `${t("globalSearch.unnamedSwitch", { id: state.selectedSwitch })}: ${nameAt(names.switches, state.selectedSwitch)}`;
    case "variables":
      return state.selectedVariable === null || names === null
        ? ""
        : `${t("globalSearch.unnamedVariable", { id: state.selectedVariable })}: ${nameAt(names.variables, state.selectedVariable)}`;
    case "commands":
      return state.selectedCommand === null
        ? ""
        : `[${state.selectedCommand}] ${getCommandInfo(state.selectedCommand, engineType).name}`;
    case "events": {
      if (state.commandListQuery) {
        const badge = t(state.exactMatch ? "globalSearch.exactMatchBadge" : "globalSearch.structureMatchBadge");
        return `${t("globalSearch.matchingCommandsHeader", { name: state.commandListQuery.name || t("globalSearch.customCommandList") })} · ${badge}`;
      }
      const graphic = graphicSummary(state);
      const name = state.eventNameQuery.trim();
      if (name === "" && graphic === "*") return t("globalSearch.allEventsPrompt");
      return t("globalSearch.eventsSearchHeader", { name: name || "*", graphic });
    }
    case "assets":
      return state.assetQuery.trim() === ""
        ? t("globalSearch.assetPrompt")
        : t("globalSearch.assetSearchHeader", { name: state.assetQuery.trim() });
  }
}
