// The map canvas: drawing surface, tile tools, view controls and the event layer.

export { MapCanvas } from "./MapCanvas";
export type { CanvasMapData, LayerChange, MapCanvasProps } from "./mapCanvasProps";
export { ZOOM_STEPS, zoomIn, zoomOut, canvasMapSize, editableLayerCount } from "./view/viewModel";
export type { CanvasMode, Cell, CellRect, TileTool } from "./view/viewModel";
