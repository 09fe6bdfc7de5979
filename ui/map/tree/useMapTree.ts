// The state behind a MapTreePanel: the search text, the drag in progress, the listed rows and the
// keys of the list. The caller keeps the maps, the current map and what folding and moving do.
import { useCallback, useMemo, useState } from "react";
import type { KeyboardEvent } from "react";
import { useListKeyboardNav } from "../../foundation/controls";
import { buildMapTree, flattenMapTree } from "./mapTree";
import type { MapInfosPlain, MapTreeRow } from "./mapTree";
import type { MapTreePanelProps } from "./MapTreePanel";

export interface MapTreeOptions {
  mapFiles: readonly string[];
  mapInfos: MapInfosPlain;
  selectedMap: string | null;
  onSelectMap: (file: string) => void;
  onToggleFold: (id: number) => void;
  onReparentMap: (id: number, parentId: number) => void;
  isCollapsed?: boolean;
}

/** What ← and → do on the current row, or null when the key goes to the list navigation. */
function treeArrowAction(
  key: string,
  row: MapTreeRow | undefined,
  rows: readonly MapTreeRow[],
): { fold: number } | { select: string } | null {
  if (!row) return null;
  if (key === "ArrowRight" && row.hasChildren && !row.expanded) return { fold: row.id };
  if (key !== "ArrowLeft") return null;
  if (row.hasChildren && row.expanded) return { fold: row.id };
  const parent = rows.find((other) => other.id === row.parentId);
  return parent ? { select: parent.file } : null;
}

export function useMapTree({
  mapFiles,
  mapInfos,
  selectedMap,
  onSelectMap,
  onToggleFold,
  onReparentMap,
  isCollapsed = false,
}: MapTreeOptions): MapTreePanelProps {
  const [searchQuery, setSearchQuery] = useState("");
  const [draggedMapId, setDraggedMapId] = useState<number | null>(null);
  const [isDragOverRootZone, setIsDragOverRootZone] = useState(false);
  const [dragOverTargetId, setDragOverTargetId] = useState<number | null>(null);

  const roots = useMemo(() => buildMapTree(mapFiles, mapInfos), [mapFiles, mapInfos]);
  const rows = useMemo(() => flattenMapTree(roots, searchQuery), [roots, searchQuery]);
  const selectedIndex = rows.findIndex((row) => row.file === selectedMap);

  const nav = useListKeyboardNav<MapTreeRow>({
    items: rows,
    selectedIndex,
    onSelect: (row) => onSelectMap(row.file),
  });
  const { handleKeyDown } = nav;

  const onContainerKeyDown = useCallback(
    (event: KeyboardEvent) => {
      const action = treeArrowAction(event.key, rows[selectedIndex], rows);
      if (!action) {
        handleKeyDown(event);
        return;
      }
      event.preventDefault();
      if ("fold" in action) onToggleFold(action.fold);
      else onSelectMap(action.select);
    },
    [rows, selectedIndex, handleKeyDown, onToggleFold, onSelectMap],
  );

  return {
    isCollapsed,
    searchQuery,
    onChangeSearchQuery: setSearchQuery,
    onSearchKeyDown: nav.handleSearchKeyDown,
    containerRef: nav.containerRef,
    onContainerKeyDown,
    draggedMapId,
    setDraggedMapId,
    isDragOverRootZone,
    setIsDragOverRootZone,
    dragOverTargetId,
    setDragOverTargetId,
    onReparentMap,
    mapInfos,
    visibleFlatMapNodes: rows,
    selectedMap,
    onSelectMap,
    onToggleFold,
  };
}
