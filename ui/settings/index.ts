// The Settings screen: the runner's settings in the project's mkxp.json, on a document session,
// and the editor's own preferences.

export { SettingsScreen } from "./screen/SettingsScreen";
