// The database's tab names alone: an entry the shell's early chunks can take without the editor.
export { DATABASE_TABS } from "./model/databaseTabs";
export type { DatabaseTab } from "./model/databaseTabs";
