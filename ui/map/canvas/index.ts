// The map canvas: drawing surface, tile tools, view controls and the event layer.

export { MapCanvas } from "./MapCanvas";
export type { CanvasMapData, LayerChange, MapCanvasProps } from "./mapCanvasProps";
export { zoomIn, zoomOut } from "./view/viewModel";
export type { CanvasMode, Cell, CellRect } from "./view/viewModel";
