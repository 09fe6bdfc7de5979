// The map canvas: drawing surface, tile tools, view controls and the event layer.

export { MapCanvas } from "./MapCanvas";
export type { CanvasMapData, EventMove, EventMoveMode, LayerChange, MapCanvasProps } from "./mapCanvasProps";
export { ZOOM_STEPS, zoomIn, zoomOut, mapSizeOf, editableLayerCount } from "./view/viewModel";
export type { CanvasMode, Cell, CellRect, TileTool } from "./view/viewModel";
