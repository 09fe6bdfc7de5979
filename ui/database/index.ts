// The database editor's public face: what other features and the shell may use.

export * from "./switches";

// The database tabs' screen and its session.
export * from "./tabs";
export { DatabaseScreen } from "./tab/DatabaseScreen";
export { DatabaseTabSession } from "./tab/databaseTabSession";

// The Terms and System screens over System.yaml.
export { TermsEditor } from "./terms/TermsEditor";
export { SystemSettingsEditor } from "./system/SystemSettingsEditor";
