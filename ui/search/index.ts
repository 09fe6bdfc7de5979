// Global search: the project's search index, the finders over it and the result record.
//
// Load once per project, then run finders on every keystroke:
//   const index = await loadSearchIndex(projectPath, mapFiles, engineType);
//   const describe = commandDescriber(index, mapFiles);
//   const hits = findSwitchUsages(index, 12, describe);
// `index.problems` lists the files the index could not use: a search over it is not complete.

export {
  cachedSearchIndex,
  clearSearchIndexCache,
  forgetSearchIndex,
  loadSearchIndex,
  refreshSearchIndex,
} from "./indexing/loadSearchIndex";
export type { LoadTimings } from "./indexing/loadSearchIndex";
export { linksOf, searchEngineOf } from "./indexing/searchIndex";
export type {
  EventLinks,
  GhostLink,
  MarkerLine,
  PlainRecord,
  SearchCommonEvent,
  SearchEngine,
  SearchFileProblem,
  SearchFileProblemKind,
  SearchIndex,
  SearchMap,
} from "./indexing/searchIndex";
export type {
  AssetTarget,
  MapAssetProperty,
  MarkerKind,
  SearchAssetType,
  SearchMatchType,
  SearchResult,
  SearchTargetType,
  TemplateLink,
} from "./results/searchResult";
export type { DescribeCommand } from "./results/resultFields";
export { commandDescriber, searchCommandContext } from "./results/commandContext";
export { findSwitchUsages, findVariableUsages, referencesVariable } from "./finders/usageFinders";
export { containsText, findCommandUsages, matchesCommandFilter, matchesParamCondition } from "./finders/commandFinder";
export type { CommandFilter, ParamCondition } from "./finders/commandFinder";
export { parameterLabel } from "./finders/parameterLabels";
export {
  directionWord,
  findEventsByGraphic,
  findEventsByName,
  isGraphicFilterActive,
  listCharacterGraphics,
  matchesGraphicFilter,
  patternWord,
} from "./finders/eventFinders";
export type { GraphicFilter } from "./finders/eventFinders";
export { commandListsMatch, findEvents, findMatchingCommandLists, trimTrailingEnds } from "./finders/commandListFinder";
export type { CommandListOptions, EventQuery } from "./finders/commandListFinder";
export type { GlobalSearchFilter } from "./dialog/searchFilter";
export { findAssetUsages, listKnownAssets } from "./finders/assetFinder";

// Replacement of found commands and asset names in the project's files.
export {
  MAX_PARAMETER_INDEX,
  buildReplacementParameters,
  parameterRows,
  parseParameterValue,
  replacementCommand,
} from "./replace/parameterValues";
export type { ReplacementCommand } from "./replace/parameterValues";
export { replaceAssetInDocument, replaceAssetText } from "./replace/assetInDocument";
export { replaceCommandInDocument } from "./replace/commandInDocument";
export type { CommandReplaceOptions } from "./replace/commandInDocument";
export { replaceAssets, replaceCommands } from "./replace/replaceRun";
export type { CommandRunOptions, ReplaceOutcome, ReplaceTimings } from "./replace/replaceRun";
export type { AssetPlace, SkipReason, TargetOutcome, TargetPlace } from "./replace/targetOutcome";

// The search dialog the shell shows.
export { GlobalSearchDialog } from "./dialog/GlobalSearchDialog";
export type { GlobalSearchDialogProps } from "./dialog/GlobalSearchDialog";
