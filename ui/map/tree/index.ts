export {
  buildMapTree,
  defaultMapName,
  flattenMapTree,
  mapDescendants,
  mapIdOfFile,
  mapIdOfKey,
  mapInfoEntry,
  padMapId,
} from "./mapTree";
export type { MapInfosPlain, MapTreeNode } from "./mapTree";
export { MAP_INFOS_PATH, MISSING_MAP_INFOS, loadMapInfos, writeMapInfoFields } from "./mapInfosFile";
export type { MapInfoEdit, MapInfosSource } from "./mapInfosFile";
export { MapTreePanel } from "./MapTreePanel";
export type { MapTreePanelProps } from "./MapTreePanel";
export { useMapTree } from "./useMapTree";
export { useMapInfos } from "./useMapInfos";
export type { MapInfosHandle } from "./useMapInfos";
