// The structure of command lists: the well-formedness checker with its continuation and block
// tables, fold ranges, and the list operations that keep lists well-formed.
export type { EventCommand } from "./commandLines";
export { endCommand, lineCode, lineIndent, lineParameters, normalizeCommandList, readLine } from "./commandLines";
export {
  BLOCK_RULES,
  CONTINUATION_LINES,
  ROUTE_LINE_CODES,
  STRUCTURAL_CODES,
  battleBranches,
  continuationCode,
  isContinuationCode,
  isRouteCommand,
} from "./structureTables";
export type { BlockRule, BranchRule } from "./structureTables";
export { analyzeCommandList, checkCommandList } from "./listStructure";
export type { BlockInfo, FaultKind, LineRole, ListAnalysis, ListFault } from "./listStructure";
export { commandWithStructure, routeLines, routeSteps } from "./commandStructure";
export { countFoldedCommands, findFoldRange, foldRanges } from "./folds";
export {
  deleteLine,
  duplicateLine,
  editLine,
  insertCommand,
  insertionPoint,
  lineActions,
  moveLine,
} from "./listOperations";
export type { LineActions } from "./listOperations";
