// The map's drawing surface: tile layers painted with four tools, events, overlays and the view
// controls. Props and callbacks are described in mapCanvasProps.ts.

import { useMemo, useReducer, useRef, useState, type MouseEvent as ReactMouseEvent } from "react";
import { primaryColorValue, useTheme } from "../../foundation";
import { tileIdSpace } from "../model/tileIds";
import { sheetRequests, useTilesetSheets } from "../render/sheets";
import { CanvasStatusBar } from "./chrome/CanvasStatusBar";
import { CanvasToolbar } from "./chrome/CanvasToolbar";
import type { MapCanvasProps } from "./mapCanvasProps";
import { useCanvasKeys } from "./useCanvasKeys";
import { useCanvasView } from "./useCanvasView";
import { useFallbackHistory } from "./useFallbackHistory";
import { useScrollArea } from "./useScrollArea";
import { useTilePainting } from "./useTilePainting";
import type { CanvasKeyAction } from "./view/canvasKeys";
import { cellAt, clockStep, editableLayerCount, canvasMapSize, TILE_SIZE, zoomIn, zoomOut, type CanvasMode, type CellRect } from "./view/viewModel";
import type { CanvasScene } from "./viewport/canvasPainter";
import { toolOutline } from "./viewport/toolOutline";
import { useCanvasPainter, useParallaxImage } from "./viewport/useCanvasPainter";
import type { TileSource } from "./viewport/tileChunks";

function text(value: unknown): string | null {
  return typeof value === "string" && value.trim() !== "" ? value : null;
}

export function MapCanvas(props: MapCanvasProps) {
  const { projectPath, engineType, mapData, tableData, currentTileset } = props;
  const { primaryColor } = useTheme();
  const { view, ...viewActions } = useCanvasView();
  const [ownMode, setOwnMode] = useState<CanvasMode>(props.activeMode ?? "tiles");
  const mode = props.activeMode ?? ownMode;
  const [spaceHeld, setSpaceHeld] = useState(false);
  const [pointerInside, setPointerInside] = useState(false);
  const [, redrawn] = useReducer((n: number) => n + 1, 0);
  const scrollRef = useRef<HTMLDivElement | null>(null);
  const sizerRef = useRef<HTMLDivElement | null>(null);
  const tilesRef = useRef<HTMLCanvasElement | null>(null);
  const overlayRef = useRef<HTMLCanvasElement | null>(null);
  const refs = useMemo(() => ({ scroll: scrollRef, tiles: tilesRef, overlay: overlayRef }), []);

  const space = tileIdSpace(engineType, currentTileset);
  const { width, height } = canvasMapSize(tableData, mapData);
  const fallback = useFallbackHistory(tableData, !props.onCommitLayers);
  const allLayers = useMemo(() => (fallback ? fallback.layers : (tableData?.layers ?? [])), [fallback, tableData]);
  const layerCount = tableData ? editableLayerCount({ ...tableData, layers: allLayers }) : 0;
  const currentLayer = Math.min(view.currentLayer, Math.max(0, layerCount - 1));
  const tilePx = TILE_SIZE * view.zoom;

  const requests = useMemo(() => sheetRequests(space, currentTileset), [space, currentTileset]);
  const { sheets } = useTilesetSheets(projectPath, requests);
  const source = useMemo<TileSource | null>(
    () => (layerCount > 0 ? { layers: allLayers.slice(0, layerCount), width, height, space, tileset: currentTileset, sheets } : null),
    [allLayers, layerCount, width, height, space, currentTileset, sheets],
  );

  const parallaxName = text(mapData?.parallax_name);
  const parallaxImage = useParallaxImage(projectPath, parallaxName);
  const parallax = useMemo(
    () =>
      parallaxImage && view.parallaxShown && mapData?.parallax_show !== false
        ? { image: parallaxImage, loopX: mapData?.parallax_loop_x === true, loopY: mapData?.parallax_loop_y === true }
        : null,
    [parallaxImage, view.parallaxShown, mapData?.parallax_show, mapData?.parallax_loop_x, mapData?.parallax_loop_y],
  );
  const passability = useMemo(
    () => (view.passability ? { flags: props.tilesetFlags ?? null, space } : null),
    [view.passability, props.tilesetFlags, space],
  );

  const setMode = (next: CanvasMode) => {
    setOwnMode(next);
    props.onModeChange?.(next);
  };

  const painting = useTilePainting({
    tool: view.tool,
    block: props.selectedBlock,
    layer: source ? allLayers[currentLayer] : null,
    width,
    height,
    space,
    onUpdate: (rect: CellRect) => {
      painter?.request({ tiles: true });
      redrawn();
      props.onUpdateLayers?.(allLayers, { layer: currentLayer, rect });
    },
    onCommit: (rect: CellRect | null) => {
      painter?.request({ tiles: true });
      redrawn();
      if (fallback) fallback.commit();
      else props.onCommitLayers?.(allLayers, rect ? { layer: currentLayer, rect } : null);
    },
  });

  const scene: CanvasScene = {
    source,
    mapW: width,
    mapH: height,
    zoom: view.zoom,
    layerVisible: view.layerVisible,
    currentLayer,
    dimOthers: mode === "tiles" && view.dim,
    parallax,
    passability,
    grid: view.grid,
    drawEvents: null,
    outline: () =>
      mode === "tiles" && pointerInside ? toolOutline(view.hover, view.tool, props.selectedBlock, painting.current(), primaryColorValue(primaryColor)) : null,
  };
  const scroll = useScrollArea(scrollRef, view.zoom, viewActions.setZoom, () => painter?.request({ tiles: true, overlay: true }));
  const painter = useCanvasPainter(
    refs,
    scene,
    [source, view.zoom, view.layerVisible, currentLayer, scene.dimOthers, parallax, passability, width, height, scroll.size, fallback?.version],
    clockStep(view.eventsShown, mapData?.events),
  );

  const undo = () => (fallback ? fallback.undo() : props.onUndo?.());
  const redo = () => (fallback ? fallback.redo() : props.onRedo?.());
  const perform = (action: CanvasKeyAction): boolean => {
    switch (action.type) {
      case "undo":
        undo();
        return true;
      case "redo":
        redo();
        return true;
      case "toggleSidebar":
        props.onToggleSidebar?.();
        return true;
      case "tool":
        viewActions.setTool(action.tool);
        return true;
      case "toggleGrid":
        viewActions.toggle("grid");
        return true;
      case "toggleRoutes":
        viewActions.toggle("routes");
        return true;
      case "togglePassability":
        viewActions.toggle("passability");
        return true;
      default:
        return false;
    }
  };
  useCanvasKeys({ mode, canToggleSidebar: !!props.onToggleSidebar, perform, onSpace: setSpaceHeld, onShift: () => {} });

  const cellOf = (event: { clientX: number; clientY: number }) => {
    const box = sizerRef.current?.getBoundingClientRect();
    return cellAt(event.clientX - (box?.left ?? 0), event.clientY - (box?.top ?? 0), view.zoom, width, height);
  };
  const onMouseDown = (event: ReactMouseEvent) => {
    if (event.button === 1 || (event.button === 0 && spaceHeld)) {
      event.preventDefault();
      scroll.startPan(event.clientX, event.clientY);
      return;
    }
    const cell = cellOf(event);
    viewActions.setHover(cell);
    if (mode === "tiles" && (event.button === 0 || event.button === 2)) {
      event.preventDefault();
      painting.begin(cell, event.button === 2 ? "right" : "left");
    }
  };
  const onMouseMove = (event: ReactMouseEvent) => {
    const cell = cellOf(event);
    viewActions.setHover(cell);
    setPointerInside(true);
    painting.move(cell);
    painter?.request({ overlay: true });
  };

  const mapPxW = width * tilePx;
  const mapPxH = height * tilePx;
  const cursor = scroll.panning ? "grabbing" : spaceHeld ? "grab" : mode === "tiles" ? "crosshair" : "default";
  const hoverLayer = source && allLayers[currentLayer];
  const parallaxToggle = parallaxName ? { shown: view.parallaxShown, onToggle: () => viewActions.toggle("parallaxShown") } : null;

  return (
    <div className="flex h-full min-h-0 flex-col" data-testid="map-canvas">
      <CanvasToolbar
        mode={mode}
        tool={view.tool}
        onTool={viewActions.setTool}
        sidebarCollapsed={props.isSidebarCollapsed ?? false}
        onToggleSidebar={props.onToggleSidebar}
        layers={{
          mode,
          currentLayer,
          layerCount,
          layerVisible: view.layerVisible,
          eventsShown: view.eventsShown,
          onChooseLayer: (layer) => {
            viewActions.setLayer(layer);
            setMode("tiles");
          },
          onChooseEvents: () => setMode("events"),
          onToggleLayer: viewActions.toggleLayer,
          onToggleEvents: () => viewActions.toggle("eventsShown"),
        }}
        dim={view.dim}
        onToggleDim={() => viewActions.toggle("dim")}
        canUndo={fallback ? fallback.canUndo : props.canUndo !== false}
        canRedo={fallback ? fallback.canRedo : props.canRedo !== false}
        onUndo={undo}
        onRedo={redo}
        grid={view.grid}
        onToggleGrid={() => viewActions.toggle("grid")}
        routes={view.routes}
        onToggleRoutes={() => viewActions.toggle("routes")}
        passability={view.passability}
        onTogglePassability={() => viewActions.toggle("passability")}
        parallax={parallaxToggle}
        zoom={view.zoom}
        onZoomIn={() => scroll.zoomTo(zoomIn(view.zoom))}
        onZoomOut={() => scroll.zoomTo(zoomOut(view.zoom))}
        onZoomReset={() => scroll.zoomTo(1)}
      />
      <div ref={scrollRef} className="relative min-h-0 flex-1 overflow-auto bg-slate-950" data-testid="canvas-scroll">
        <div ref={sizerRef} style={{ position: "relative", width: mapPxW, height: mapPxH }}>
          <div style={{ position: "sticky", left: 0, top: 0, width: Math.min(scroll.size.width, mapPxW), height: Math.min(scroll.size.height, mapPxH) }}>
            <canvas ref={tilesRef} className="absolute left-0 top-0" data-testid="canvas-tiles" />
            <canvas
              ref={overlayRef}
              className="absolute left-0 top-0"
              data-testid="canvas-overlay"
              style={{ cursor }}
              onMouseDown={onMouseDown}
              onMouseMove={onMouseMove}
              onMouseLeave={() => {
                setPointerInside(false);
                painter?.request({ overlay: true });
              }}
              onContextMenu={(event) => event.preventDefault()}
            />
          </div>
        </div>
      </div>
      <CanvasStatusBar
        hover={view.hover}
        width={width}
        height={height}
        mode={mode}
        currentLayer={currentLayer}
        dragText={null}
        parallaxName={parallaxName}
        tileId={hoverLayer ? (hoverLayer[view.hover.y * width + view.hover.x] ?? null) : null}
      />
    </div>
  );
}
