// What an editing screen works with: the contract with the shell, its session over the files it
// edits (turns per file, unsaved flag, save) and the shared undo history.
export * from "./documentSession";
export * from "./useDocumentSession";
export * from "./saveStatus";
export * from "./screenContract";
export * from "./history";
