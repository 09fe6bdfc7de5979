// The map canvas: drawing surface, tile tools, view controls and the event layer.

export { MapCanvas } from "./MapCanvas";
export type { CanvasMapData, LayerChange } from "./mapCanvasProps";
export type { CanvasMode } from "./view/viewModel";
