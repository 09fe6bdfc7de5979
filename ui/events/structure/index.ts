// The structure of command lists: the well-formedness checker with its continuation and block
// tables, fold ranges, and the list operations that keep lists well-formed.
export type { EventCommand } from "./commandLines";
export { normalizeCommandList } from "./commandLines";
export { analyzeCommandList, checkCommandList } from "./listStructure";
export { foldRanges } from "./folds";
export { deleteLine, duplicateLine, editLine, insertCommand, moveLine } from "./listOperations";
