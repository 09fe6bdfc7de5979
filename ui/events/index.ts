// Event editing: the command catalogue, default parameters, summaries and the data picker.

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
export type { ParameterKind, ParameterShapeTable, ParameterSlot, PlainValue, ShapeEngine } from "./catalogue/parameterShapes";
export { summarizeCommand } from "./summaries/summarizeCommand";
export { DataPickerDialog } from "./picker/DataPickerDialog";
export type { DataPickerDialogProps } from "./picker/DataPickerDialog";
export { DataPickerField } from "./picker/DataPickerField";
export type { DataPickerFieldProps } from "./picker/DataPickerField";
export { PICKER_TYPES, padId } from "./picker/pickerModel";
export type { PickerType, PickerTypeInfo } from "./picker/pickerModel";
