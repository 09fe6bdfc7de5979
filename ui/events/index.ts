// Event editing: the command catalogue, default parameters, summaries, the data picker, and the
// structure of command lists (the well-formedness checker, its tables, folds and list operations),
// the command list with its dialogs and route editor, the event editor and the common-events screen.

export {
  COMMAND_CATALOG,
  COMMAND_CATEGORIES,
  CONTINUATION_CODES,
  XP_COMMAND_OVERRIDES,
  getCategoryInfo,
  getCommandInfo,
  listAddableCommands,
  listContextMaps,
} from "./catalogue/commandCatalog";
export type { CategoryInfo, CommandCategory, CommandInfo } from "./catalogue/commandCatalog";
export {
  PARAMETER_SHAPES,
  commandParameterShape,
  defaultCommandParameters,
  shapeEngine,
} from "./catalogue/parameterShapes";
export type {
  ParameterKind,
  ParameterShapeTable,
  ParameterSlot,
  PlainValue,
  ShapeEngine,
} from "./catalogue/parameterShapes";
export { summarizeCommand } from "./summaries/summarizeCommand";
export { DataPickerDialog } from "./picker/DataPickerDialog";
export type { DataPickerDialogProps } from "./picker/DataPickerDialog";
export { DataPickerField } from "./picker/DataPickerField";
export type { DataPickerFieldProps } from "./picker/DataPickerField";
export { PICKER_TYPES, padId } from "./picker/pickerModel";
export type { PickerType, PickerTypeInfo } from "./picker/pickerModel";
export {
  BLOCK_RULES,
  CONTINUATION_LINES,
  ROUTE_LINE_CODES,
  STRUCTURAL_CODES,
  analyzeCommandList,
  battleBranches,
  checkCommandList,
  commandWithStructure,
  continuationCode,
  countFoldedCommands,
  deleteLine,
  duplicateLine,
  editLine,
  endCommand,
  findFoldRange,
  foldRanges,
  insertCommand,
  insertionPoint,
  isContinuationCode,
  isRouteCommand,
  lineActions,
  lineCode,
  lineIndent,
  lineParameters,
  moveLine,
  normalizeCommandList,
  readLine,
  routeLines,
  routeSteps,
} from "./structure";
export type {
  BlockInfo,
  BlockRule,
  BranchRule,
  EventCommand,
  FaultKind,
  LineActions,
  LineRole,
  ListAnalysis,
  ListFault,
} from "./structure";
export { CommandList } from "./list/CommandList";
export type { CommandListProps } from "./list/CommandList";
export { InfoTooltip } from "./list/InfoTooltip";
export type { InfoTooltipProps } from "./list/InfoTooltip";
export { AddCommandDialog } from "./dialogs/AddCommandDialog";
export type { AddCommandDialogProps } from "./dialogs/AddCommandDialog";
export { CommandEditDialog } from "./dialogs/CommandEditDialog";
export type { CommandEditDialogProps } from "./dialogs/CommandEditDialog";
export { PicturePlacementPreview } from "./dialogs/PicturePlacementPreview";
export type { PicturePlacementPreviewProps } from "./dialogs/PicturePlacementPreview";
export { getScreenSize } from "./dialogs/commandDialogModel";
export { MoveRouteEditor } from "./routes/MoveRouteEditor";
export type { MoveRouteEditorProps } from "./routes/MoveRouteEditor";
export { CommonEventsEditor } from "./common/CommonEventsEditor";
export type { CommonEventsEditorProps } from "./common/CommonEventsEditor";
export { EventEditor } from "./editor/EventEditor";
export type { EventEditorProps } from "./editor/EventEditor";
