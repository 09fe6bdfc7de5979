// The outline the tile tools show at the mouse: the rectangle being dragged, else the stamp.

import type { PrimaryColorValue } from "../../../foundation/page";
import type { TileBlock } from "../../palette/paletteModel";
import type { TileStroke } from "../tools/tileStroke";
import type { Cell, TileTool } from "../view/viewModel";
import type { ToolOutline } from "./drawScene";

const BLUE = { fill: "rgba(59, 130, 246, 0.3)", stroke: "#3b82f6" };
const RED = { fill: "rgba(239, 68, 68, 0.3)", stroke: "#ef4444" };

export function toolOutline(
  hover: Cell,
  tool: TileTool,
  block: TileBlock | null | undefined,
  stroke: TileStroke | null,
  primary: PrimaryColorValue,
): ToolOutline {
  const dragged = stroke?.rectangle(hover);
  if (dragged) {
    const colours = dragged.erase ? RED : BLUE;
    return {
      rect: { x0: dragged.from.x, y0: dragged.from.y, x1: dragged.to.x, y1: dragged.to.y },
      ...colours,
      lineWidth: 2,
    };
  }
  const erasing = tool === "eraser" || !!stroke?.isErasing;
  const cols = erasing ? 1 : Math.max(1, block?.cols ?? 1);
  const rows = erasing ? 1 : Math.max(1, block?.rows ?? 1);
  const rect = { x0: hover.x, y0: hover.y, x1: hover.x + cols - 1, y1: hover.y + rows - 1 };
  return erasing
    ? { rect, ...RED, lineWidth: 2 }
    : { rect, fill: primary.rgba(0.25), stroke: primary.hex, lineWidth: 2 };
}
