// The line under the canvas: hover cell, map size, active layer, what a drag is doing, the
// parallax and the tile under the mouse.

import { useTranslation } from "react-i18next";
import { tileIdHex, type CanvasMode, type Cell } from "../view/viewModel";

export interface CanvasStatusBarProps {
  hover: Cell;
  width: number;
  height: number;
  mode: CanvasMode;
  currentLayer: number;
  /** What an event drag is doing, already in words. */
  dragText: string | null;
  parallaxName: string | null;
  /** The current layer's tile under the mouse, when there is such a layer. */
  tileId: number | null;
}

export function CanvasStatusBar(props: CanvasStatusBarProps) {
  const { t } = useTranslation();
  const layer =
    props.mode === "events" ? t("mapCanvas.eventLayer") : t("mapCanvas.layerNumber", { layer: props.currentLayer });
  return (
    <div
      className="flex items-center gap-4 border-t border-slate-200 bg-white px-3 py-1 text-[11px] text-slate-500 dark:border-slate-700 dark:bg-slate-900 dark:text-slate-400"
      data-testid="canvas-status"
    >
      <span>{t("mapCanvas.coordStatus", { x: props.hover.x, y: props.hover.y })}</span>
      <span>{t("mapCanvas.mapSize", { width: props.width, height: props.height })}</span>
      <span>{t("mapCanvas.activeLayer", { layer })}</span>
      {props.dragText && <span className="font-semibold text-cyan-600 dark:text-cyan-400">{props.dragText}</span>}
      {props.parallaxName && <span>{t("mapCanvas.parallaxStatus", { name: props.parallaxName })}</span>}
      {props.tileId !== null && (
        <span className="ml-auto tabular-nums">
          {t("mapCanvas.tileId", { hex: tileIdHex(props.tileId), id: props.tileId })}
        </span>
      )}
    </div>
  );
}
