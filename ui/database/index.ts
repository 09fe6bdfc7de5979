// The database editor's public face: what other features and the shell may use.

export * from "./switches";

// The database tabs' screen, its session and its form contract.
export * from "./tabs";
export { DatabaseEditor } from "./editor/DatabaseEditor";
export type { DatabaseEditorProps } from "./editor/DatabaseEditor";
export { DatabaseScreen } from "./tab/DatabaseScreen";
export type { DatabaseScreenProps } from "./tab/DatabaseScreen";
export { DatabaseTabSession } from "./tab/databaseTabSession";
export type { TypeFormProps } from "./forms/formContract";
export type { BinaryFields } from "./model/itemList";
export { binaryKeysOfItems } from "./model/binaryKeys";
export { parseIntOr } from "./model/numbers";

// The Terms and System screens over System.yaml.
export { TermsEditor } from "./terms/TermsEditor";
export type { TermsEditorProps } from "./terms/TermsEditor";
export { SystemSettingsEditor } from "./system/SystemSettingsEditor";
export type { SystemSettingsEditorProps } from "./system/SystemSettingsEditor";
export type { SystemTab } from "./system/systemModel";
// The troop, animation and tileset forms' pure rules.
export { TILESET_SHEET_SLOTS, gatherSheetChoices, sheetChoices } from "./forms/tilesets/tilesetModel";
export { newMemberPosition } from "./forms/troops/troopModel";
