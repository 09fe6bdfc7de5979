// What the map workspace benchmark reads, bundled as the page bundles it.
export { HISTORY_STEPS, MapSession, historyCellBytes, mapTextToSave, readMapText } from "../ui/map";
