// The map's drawing surface: tile layers painted with four tools, the event layer, overlays and
// the view controls. Props and callbacks are described in mapCanvasProps.ts.

import { useLayoutEffect, useMemo, useReducer, useRef, useState, type MouseEvent as ReactMouseEvent } from "react";
import { useTranslation } from "react-i18next";
import { primaryColorValue, useTheme } from "../../foundation/page";
import { CanvasStatusBar } from "./chrome/CanvasStatusBar";
import { CanvasToolbar } from "./chrome/CanvasToolbar";
import { EventContextMenu } from "./chrome/EventContextMenu";
import { EventLayerPainter } from "./eventLayer/drawEvents";
import { useCharacterSheets } from "./eventLayer/useCharacterSheets";
import { useEventLayer } from "./eventLayer/useEventLayer";
import type { MapCanvasProps } from "./mapCanvasProps";
import { useCanvasKeys } from "./useCanvasKeys";
import { useCanvasView } from "./useCanvasView";
import { useScrollArea } from "./useScrollArea";
import { useTileLayers } from "./useTileLayers";
import { useTilePainting } from "./useTilePainting";
import type { CanvasKeyAction } from "./view/canvasKeys";
import { cellAt, clockStep, TILE_SIZE, zoomIn, zoomOut, type CanvasMode, type CellRect } from "./view/viewModel";
import type { CanvasScene } from "./viewport/canvasPainter";
import { toolOutline } from "./viewport/toolOutline";
import { useCanvasPainter } from "./viewport/useCanvasPainter";

export function MapCanvas(props: MapCanvasProps) {
  const { t } = useTranslation();
  const { primaryColor } = useTheme();
  const primary = primaryColorValue(primaryColor);
  const { view, ...viewActions } = useCanvasView();
  const [ownMode, setOwnMode] = useState<CanvasMode>(props.activeMode ?? "tiles");
  const mode = props.activeMode ?? ownMode;
  const [spaceHeld, setSpaceHeld] = useState(false);
  const [shift, setShift] = useState(false);
  const [pointerInside, setPointerInside] = useState(false);
  const [, redrawn] = useReducer((n: number) => n + 1, 0);
  // The cell under the mouse as of the last move, ahead of the render that shows it.
  const hoverRef = useRef(view.hover);
  const scrollRef = useRef<HTMLDivElement | null>(null);
  const sizerRef = useRef<HTMLDivElement | null>(null);
  const tilesRef = useRef<HTMLCanvasElement | null>(null);
  const overlayRef = useRef<HTMLCanvasElement | null>(null);
  const refs = useMemo(() => ({ scroll: scrollRef, tiles: tilesRef, overlay: overlayRef }), []);
  const eventPainter = useMemo(() => new EventLayerPainter(), []);
  const tiles = useTileLayers({ ...props, ownerUndo: !!props.onCommitLayers, view });
  const { width, height, fallback, allLayers, currentLayer, source } = tiles;

  const setMode = (next: CanvasMode) => {
    setOwnMode(next);
    props.onModeChange?.(next);
  };
  const cellOf = (clientX: number, clientY: number) => {
    const box = sizerRef.current?.getBoundingClientRect();
    return cellAt(clientX - (box?.left ?? 0), clientY - (box?.top ?? 0), view.zoom, width, height);
  };

  const painting = useTilePainting({
    tool: view.tool,
    block: props.selectedBlock,
    layer: source ? allLayers[currentLayer] : null,
    width,
    height,
    space: tiles.space,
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
  const events = useEventLayer({
    props,
    mode,
    mapW: width,
    mapH: height,
    eventsShown: view.eventsShown,
    cellAt: cellOf,
    hover: view.hover,
    latestHover: () => hoverRef.current,
    shift: () => shift,
    redraw: () => painter?.request({ overlay: true }),
  });
  const characterSheets = useCharacterSheets(props.projectPath, events.placed);

  const scene: CanvasScene = {
    source: tiles.drawnSource,
    mapW: width,
    mapH: height,
    zoom: view.zoom,
    layerVisible: view.layerVisible,
    currentLayer,
    dimOthers: mode === "tiles" && view.dim,
    parallax: tiles.parallax,
    passability: tiles.passability,
    grid: view.grid,
    drawEvents: view.eventsShown
      ? (ctx, v, tilePx, clock) =>
          eventPainter.draw(ctx, v, tilePx, {
            ...events,
            selection: new Set(events.selection),
            hover: pointerInside ? view.hover : null,
            mode,
            shift,
            routes: view.routes,
            primary,
            sheets: characterSheets,
            engineType: props.engineType,
            clock,
            zoom: view.zoom,
            stackTag: (id, targetId) => t("mapCanvas.stackDragTag", { id, targetId }),
          })
      : null,
    outline: () =>
      mode === "tiles" && pointerInside
        ? toolOutline(view.hover, view.tool, props.selectedBlock, painting.current(), primary)
        : null,
  };
  const stepMs = useMemo(
    () => clockStep(view.eventsShown, props.mapData?.events),
    [view.eventsShown, props.mapData?.events],
  );
  const scroll = useScrollArea(scrollRef, view.zoom, viewActions.setZoom, () =>
    painter?.request({ tiles: true, overlay: true }),
  );
  const painter = useCanvasPainter(
    refs,
    scene,
    [
      tiles.drawnSource,
      view.zoom,
      view.layerVisible,
      currentLayer,
      scene.dimOthers,
      tiles.parallax,
      tiles.passability,
      scroll.size,
      fallback?.version,
    ],
    stepMs,
  );

  // The first whole drawing of the map with its sheets is reported once.
  const drawnReported = useRef(false);
  const reportDrawn = useRef(() => {});
  reportDrawn.current = () => {
    if (drawnReported.current || !source || tiles.sheetsLoading) return;
    drawnReported.current = true;
    props.onDrawn?.();
  };
  useLayoutEffect(() => {
    if (painter) painter.afterFrame = (pending) => pending === 0 && reportDrawn.current();
  }, [painter]);

  const undo = () => (fallback ? fallback.undo() : props.onUndo?.());
  const redo = () => (fallback ? fallback.redo() : props.onRedo?.());
  const perform = (action: CanvasKeyAction): boolean => {
    const toggles = { toggleGrid: "grid", toggleRoutes: "routes", togglePassability: "passability" } as const;
    switch (action.type) {
      case "undo":
        return (undo(), true);
      case "redo":
        return (redo(), true);
      case "toggleSidebar":
        return (props.onToggleSidebar?.(), true);
      case "tool":
        return (viewActions.setTool(action.tool), true);
      case "toggleGrid":
      case "toggleRoutes":
      case "togglePassability":
        return (viewActions.toggle(toggles[action.type]), true);
      default:
        return events.perform(action.type);
    }
  };
  useCanvasKeys({ mode, canToggleSidebar: !!props.onToggleSidebar, perform, onSpace: setSpaceHeld, onShift: setShift });

  const onMouseDown = (event: ReactMouseEvent) => {
    if (event.button === 1 || (event.button === 0 && spaceHeld)) {
      event.preventDefault();
      scroll.startPan(event.clientX, event.clientY);
      return;
    }
    const cell = cellOf(event.clientX, event.clientY);
    hoverRef.current = cell;
    viewActions.setHover(cell);
    if (event.button !== 0 && event.button !== 2) return;
    event.preventDefault();
    if (mode === "tiles") painting.begin(cell, event.button === 2 ? "right" : "left");
    else if (event.button === 0) events.mouseDown(event, cell);
    else events.contextMenu(event, cell);
  };
  const onMouseMove = (event: ReactMouseEvent) => {
    const cell = cellOf(event.clientX, event.clientY);
    hoverRef.current = cell;
    viewActions.setHover(cell);
    setPointerInside(true);
    painting.move(cell);
    painter?.request({ overlay: true });
  };

  const mapPxW = width * TILE_SIZE * view.zoom;
  const mapPxH = height * TILE_SIZE * view.zoom;
  const cursor = scroll.panning ? "grabbing" : spaceHeld ? "grab" : mode === "tiles" ? "crosshair" : events.cursor;
  const hoverLayer = source && allLayers[currentLayer];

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
          layerCount: tiles.layerCount,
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
        parallax={
          tiles.parallaxName ? { shown: view.parallaxShown, onToggle: () => viewActions.toggle("parallaxShown") } : null
        }
        zoom={view.zoom}
        onZoomIn={() => scroll.zoomTo(zoomIn(view.zoom))}
        onZoomOut={() => scroll.zoomTo(zoomOut(view.zoom))}
        onZoomReset={() => scroll.zoomTo(1)}
      />
      <div ref={scrollRef} className="relative min-h-0 flex-1 overflow-auto bg-slate-950" data-testid="canvas-scroll">
        <div ref={sizerRef} style={{ position: "relative", width: mapPxW, height: mapPxH }}>
          <div
            style={{
              position: "sticky",
              left: 0,
              top: 0,
              width: Math.min(scroll.size.width, mapPxW),
              height: Math.min(scroll.size.height, mapPxH),
            }}
          >
            <canvas
              ref={tilesRef}
              className="absolute left-0 top-0"
              data-testid="canvas-tiles"
              data-sheets={tiles.sheetsLoading ? "loading" : "ready"}
            />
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
              onDoubleClick={(event) => events.doubleClick(cellOf(event.clientX, event.clientY))}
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
        dragText={events.status ? t(`mapCanvas.${events.status.key}`, events.status.values) : null}
        parallaxName={tiles.parallaxName}
        tileId={hoverLayer ? (hoverLayer[view.hover.y * width + view.hover.x] ?? null) : null}
      />
      {events.menu && (
        <EventContextMenu
          x={events.menu.x}
          y={events.menu.y}
          entries={events.entries}
          onChoose={events.choose}
          onClose={events.closeMenu}
        />
      )}
    </div>
  );
}
