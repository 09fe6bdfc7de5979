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
export type { MapInfosPlain, MapTreeNode, MapTreeRow } from "./mapTree";
export { newMapInfosDocument, setMapInfoField } from "./mapInfos";
export {
  MAP_INFOS_PATH,
  MISSING_MAP_INFOS,
  canReparent,
  loadMapInfos,
  mapInfosFromText,
  reparentMap,
  toggleMapFold,
  writeMapInfoFields,
} from "./mapInfosFile";
export type { MapInfoEdit, MapInfosSource } from "./mapInfosFile";
export { MapTreePanel } from "./MapTreePanel";
export type { MapTreePanelProps } from "./MapTreePanel";
export { treeArrowAction, useMapTree } from "./useMapTree";
export type { MapTreeOptions } from "./useMapTree";
export { useMapInfos } from "./useMapInfos";
export type { MapInfosHandle } from "./useMapInfos";
