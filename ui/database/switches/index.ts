export { COMMON_EVENTS_PATH, SYSTEM_PATH, renameCommonEvent, renameSwitch, renameVariable } from "./nameOperations";
export { SwitchesVariablesEditor } from "./SwitchesVariablesEditor";
