// One screen's session over the files it edits: turns per file, edits, unsaved flag, save.
export * from "./fileQueue";
export * from "./documentSession";
export * from "./useDocumentSession";
export * from "./saveStatus";
