export { buildMapTree, defaultMapName, mapDescendants, mapIdOfFile, mapInfoEntry, padMapId } from "./mapTree";
export type { MapInfosPlain, MapTreeNode } from "./mapTree";
export type { MapInfoEdit } from "./mapInfosFile";
export { MapTreePanel } from "./MapTreePanel";
export { useMapTree } from "./useMapTree";
export { useMapInfos } from "./useMapInfos";
