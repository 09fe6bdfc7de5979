// What the canvas draws of the map's tiles: the layers on offer (its owner's, or its own copy when
// it keeps its own undo), the sheets, the parallax and the passability overlay.

import { useMemo } from "react";
import { tileIdSpace } from "../model/tileIds";
import { sheetRequests, useTilesetSheets } from "../render/sheets";
import type { MapCanvasProps } from "./mapCanvasProps";
import type { CanvasView } from "./useCanvasView";
import { useFallbackHistory } from "./useFallbackHistory";
import { canvasMapSize, editableLayerCount } from "./view/viewModel";
import type { TileSource } from "./viewport/tileChunks";
import { useParallaxImage } from "./viewport/useCanvasPainter";

export interface TileLayersInput extends Pick<
  MapCanvasProps,
  "projectPath" | "engineType" | "mapData" | "tableData" | "currentTileset" | "tilesetFlags"
> {
  /** Whether the owner keeps the undo steps. */
  ownerUndo: boolean;
  view: CanvasView;
}

function text(value: unknown): string | null {
  return typeof value === "string" && value.trim() !== "" ? value : null;
}

export function useTileLayers(input: TileLayersInput) {
  const { projectPath, mapData, tableData, currentTileset, view } = input;
  const space = tileIdSpace(input.engineType, currentTileset);
  const { width, height } = canvasMapSize(tableData, mapData);
  const fallback = useFallbackHistory(tableData, !input.ownerUndo);
  const allLayers = useMemo(() => (fallback ? fallback.layers : (tableData?.layers ?? [])), [fallback, tableData]);
  const layerCount = tableData ? editableLayerCount({ ...tableData, layers: allLayers }) : 0;
  const currentLayer = Math.min(view.currentLayer, Math.max(0, layerCount - 1));

  const requests = useMemo(() => sheetRequests(space, currentTileset), [space, currentTileset]);
  const { sheets, loading: sheetsLoading } = useTilesetSheets(projectPath, requests);
  const source = useMemo<TileSource | null>(
    () =>
      layerCount > 0
        ? { layers: allLayers.slice(0, layerCount), width, height, space, tileset: currentTileset, sheets }
        : null,
    [allLayers, layerCount, width, height, space, currentTileset, sheets],
  );
  // While the sheets load the layers are not drawn: every cell would be drawn again once they come.
  const drawnSource = sheetsLoading ? null : source;

  const parallaxName = text(mapData?.parallax_name);
  const parallaxImage = useParallaxImage(projectPath, parallaxName);
  const shown = parallaxImage && view.parallaxShown && mapData?.parallax_show !== false;
  const loopX = mapData?.parallax_loop_x === true;
  const loopY = mapData?.parallax_loop_y === true;
  const parallax = useMemo(
    () => (shown && parallaxImage ? { image: parallaxImage, loopX, loopY } : null),
    [shown, parallaxImage, loopX, loopY],
  );
  const passability = useMemo(
    () => (view.passability ? { flags: input.tilesetFlags ?? null, space } : null),
    [view.passability, input.tilesetFlags, space],
  );

  return {
    space,
    width,
    height,
    fallback,
    allLayers,
    layerCount,
    currentLayer,
    source,
    drawnSource,
    sheetsLoading,
    parallaxName,
    parallax,
    passability,
  };
}
