// Global search: the project's search source (the index held on the reading workers, kept per
// project: `loadSearchSource`), the finders over a page-held index and the result record.
//
// Over a page-held index the finders run directly:
//   const index = await loadSearchIndex(projectPath, mapFiles, engineType);
//   const describe = commandDescriber(index, mapFiles);
//   const hits = findSwitchUsages(index, 12, describe);
// `index.problems` lists the files the index could not use: a search over it is not complete.

export { clearSearchIndexCache, forgetSearchIndex, loadSearchIndex } from "./indexing/loadSearchIndex";
export type { LoadTimings } from "./indexing/loadSearchIndex";
export { cachedSearchSource, forgetSearchSource, loadSearchSource } from "./indexing/searchSourceCache";
export type { SearchSource } from "./indexing/searchSource";
export type { SearchIndex } from "./indexing/searchIndex";
export { pageSource } from "./indexing/pageSource";
export type { SearchResult } from "./results/searchResult";
export { commandDescriber, searchCommandContext } from "./results/commandContext";
export { findSwitchUsages, findVariableUsages } from "./finders/usageFinders";
export { findCommandUsages, matchesParamCondition } from "./finders/commandFinder";
export type { ParamCondition } from "./finders/commandFinder";
export { findEventsByGraphic, findEventsByName, listCharacterGraphics } from "./finders/eventFinders";
export { findEvents, findMatchingCommandLists, trimTrailingEnds } from "./finders/commandListFinder";
export type { GlobalSearchFilter } from "./dialog/searchFilter";
export { findAssetUsages, listKnownAssets } from "./finders/assetFinder";

// Replacement of found commands and asset names in the project's files.
export { replacementCommand } from "./replace/parameterValues";
export { replaceAssets, replaceCommands } from "./replace/replaceRun";
export type { ReplaceOutcome, ReplaceTimings } from "./replace/replaceRun";
// The search dialog the shell shows.
export { GlobalSearchDialog } from "./dialog/GlobalSearchDialog";
