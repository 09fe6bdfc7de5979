// The map workspace: the Maps tab, its compact undo history, loading and saving of map files.
export { MapEditor } from "./ui/MapEditor";
export type { RenderEventEditor } from "./eventEditor/eventEditorSlot";
export { HISTORY_STEPS } from "./history/compactHistory";
export { readMapText } from "./model/mapFile";
export { loadFirstMapSheets, mapScreenFirstReads } from "./model/firstReads";
export type { MapNavigationTarget } from "./session/navigationTarget";
export { MapSession } from "./session/mapSession";
export { mapTextToSave, saveMapEvents } from "./session/mapText";
export { historyCellBytes } from "./history/compactHistory";
