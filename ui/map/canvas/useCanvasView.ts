// The canvas's view state: it lives while the canvas is mounted and starts afresh each time.

import { useMemo, useState } from "react";
import { type Cell, type TileTool } from "./view/viewModel";

export interface CanvasView {
  tool: TileTool;
  currentLayer: number;
  layerVisible: readonly boolean[];
  dim: boolean;
  grid: boolean;
  routes: boolean;
  passability: boolean;
  parallaxShown: boolean;
  eventsShown: boolean;
  zoom: number;
  hover: Cell;
}

const START: CanvasView = {
  tool: "pencil",
  currentLayer: 0,
  layerVisible: [true, true, true],
  dim: true,
  grid: true,
  routes: true,
  passability: false,
  parallaxShown: true,
  eventsShown: true,
  zoom: 1,
  hover: { x: 0, y: 0 },
};

type Flag = "dim" | "grid" | "routes" | "passability" | "parallaxShown" | "eventsShown";

export function useCanvasView() {
  const [view, setView] = useState<CanvasView>(START);
  const actions = useMemo(
    () => ({
      setTool: (tool: TileTool) => setView((v) => ({ ...v, tool })),
      setLayer: (currentLayer: number) => setView((v) => ({ ...v, currentLayer })),
      toggle: (flag: Flag) => setView((v) => ({ ...v, [flag]: !v[flag] })),
      toggleLayer: (layer: number) =>
        setView((v) => ({ ...v, layerVisible: v.layerVisible.map((shown, i) => (i === layer ? !shown : shown)) })),
      setZoom: (zoom: number) => setView((v) => (v.zoom === zoom ? v : { ...v, zoom })),
      setHover: (hover: Cell) => setView((v) => (v.hover.x === hover.x && v.hover.y === hover.y ? v : { ...v, hover })),
    }),
    [],
  );
  return { view, ...actions };
}
