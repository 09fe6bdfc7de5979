// The hits of the dialog's shown tab over a whole index. Pure.
//
//   scopedIndex(index, scope)           the whole project, or one map without common events
//   findResults(index, state, describe) the hits of the shown tab
import type { DialogState, SearchScope } from "../dialog/dialogState";
import type { SearchIndex } from "../indexing/searchIndex";
import type { DescribeCommand } from "../results/resultFields";
import type { SearchResult } from "../results/searchResult";
import { findAssetUsages } from "./assetFinder";
import { findCommandUsages } from "./commandFinder";
import { findEvents } from "./commandListFinder";
import { findSwitchUsages, findVariableUsages } from "./usageFinders";

export function scopedIndex(index: SearchIndex, scope: SearchScope): SearchIndex {
  if (scope === "all") return index;
  return { ...index, maps: index.maps.filter((map) => map.mapId === scope), commonEvents: [] };
}

export function findResults(index: SearchIndex, state: DialogState, describe: DescribeCommand): SearchResult[] {
  const scoped = scopedIndex(index, state.scope);
  switch (state.tab) {
    case "switches":
      return state.selectedSwitch === null ? [] : findSwitchUsages(scoped, state.selectedSwitch, describe);
    case "variables":
      return state.selectedVariable === null ? [] : findVariableUsages(scoped, state.selectedVariable, describe);
    case "commands":
      return state.selectedCommand === null
        ? []
        : findCommandUsages(scoped, state.selectedCommand, { paramConditions: state.paramConditions }, describe);
    case "events":
      return findEvents(scoped, {
        nameQuery: state.eventNameQuery,
        graphicQuery: state.graphicQuery,
        graphicDirection: state.direction ?? undefined,
        graphicPattern: state.pattern ?? undefined,
        graphicCharIndex: state.charIndex ?? undefined,
        commandList: state.commandListQuery?.list,
        exactMatch: state.exactMatch,
        excludeSource: state.commandListQuery?.source,
      });
    case "assets":
      return findAssetUsages(scoped, state.assetQuery, state.exactAssetMatch);
  }
}
