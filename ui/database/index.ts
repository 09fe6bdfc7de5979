// The database editor's public face: what other features and the shell may use.

export * from "./switches";

// The database tabs' screen and its form contract.
export { DatabaseEditor } from "./editor/DatabaseEditor";
export type { DatabaseEditorProps } from "./editor/DatabaseEditor";
export type { TypeFormProps } from "./forms/formContract";
export type { BinaryFields } from "./model/itemList";
export { binaryKeysOfItems } from "./model/binaryKeys";
export { parseIntOr } from "./model/numbers";
