export {
  COMMON_EVENTS_PATH,
  MAX_SLOTS,
  SYSTEM_PATH,
  renameCommonEvent,
  renameSwitch,
  renameVariable,
  setSwitchCount,
  setVariableCount,
} from "./nameOperations";
export { SwitchesVariablesEditor } from "./SwitchesVariablesEditor";
export type { SwitchesVariablesEditorProps } from "./SwitchesVariablesEditor";
