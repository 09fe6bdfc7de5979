// The engines' data as plain values: which engine a project is for, the engine tag table (every
// class's tag and keys), event commands as files hold them, map file names, id filters, the
// command context, and the stepped passes over large documents. Pure: no React, no host call.
export * from "./commandContext";
export * from "./engineTags";
export * from "./commandReader";
export * from "./plainRecord";
export * from "./idQuery";
export * from "./slices";
export * from "./mapFiles";
export type { EngineType } from "./engineType";
