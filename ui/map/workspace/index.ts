// The map workspace: the Maps tab, its compact undo history, loading and saving of map files.
export { MapEditor } from "./ui/MapEditor";
export type { MapEditorProps } from "./ui/MapEditor";
export { EventEditorPlaceholder } from "./eventEditor/EventEditorPlaceholder";
export type { MapEventEditorProps, RenderEventEditor } from "./eventEditor/eventEditorSlot";
export { HISTORY_STEPS } from "./history/compactHistory";
export { mapFileOf, ownMapId, readMapText } from "./model/mapFile";
export type { MapCacheEntry, MapFileRead, PlainMap as WorkspaceMap } from "./model/mapFile";
export { MapSession } from "./session/mapSession";
export { mapTextToSave } from "./session/mapText";
export { historyCellBytes } from "./history/compactHistory";
