// Event editing: the command catalogue, default parameters, summaries, the data picker, and the
// structure of command lists (the well-formedness checker, its tables, folds and list operations),
// the command list with its dialogs and route editor, the event editor and the common-events screen.

export { COMMAND_CATALOG, XP_COMMAND_OVERRIDES, getCommandInfo, listAddableCommands } from "./catalogue/commandCatalog";
export { commandParameterShape, defaultCommandParameters } from "./catalogue/parameterShapes";
export type { ParameterSlot } from "./catalogue/parameterShapes";
export { summarizeCommand } from "./summaries/summarizeCommand";
export { DataPickerDialog } from "./picker/DataPickerDialog";
export {
  analyzeCommandList,
  checkCommandList,
  deleteLine,
  duplicateLine,
  editLine,
  foldRanges,
  insertCommand,
  moveLine,
  normalizeCommandList,
} from "./structure";
export type { EventCommand } from "./structure";
export { CommandList } from "./list/CommandList";
export { CommonEventsEditor } from "./common/CommonEventsEditor";
export { EventEditor } from "./editor/EventEditor";
