// The command lists' structure and parameter shapes alone, with nothing of the screens: an entry
// that a worker can load.
export { commandParameterShape } from "./catalogue/parameterShapes";
export { lineCode, lineParameters } from "./structure/commandLines";
export { analyzeCommandList, checkCommandList } from "./structure/listStructure";
export { BLOCK_RULES, STRUCTURAL_CODES, isContinuationCode } from "./structure/structureTables";
