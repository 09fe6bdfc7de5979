// The bar above the canvas: sidebars, tools, layers, dimming, undo and redo, overlays and zoom.

import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";
import {
  Ban,
  Eraser,
  Grid3x3,
  ImageIcon,
  PaintBucket,
  PanelLeftClose,
  PanelLeftOpen,
  Pencil,
  Redo2,
  Route,
  Square,
  Undo2,
  ZoomIn,
  ZoomOut,
} from "lucide-react";
import type { CanvasMode, TileTool } from "../view/viewModel";
import { LayerMenu, type LayerMenuProps } from "./LayerMenu";

export interface CanvasToolbarProps {
  mode: CanvasMode;
  tool: TileTool;
  onTool: (tool: TileTool) => void;
  sidebarCollapsed: boolean;
  onToggleSidebar?: () => void;
  layers: LayerMenuProps;
  dim: boolean;
  onToggleDim: () => void;
  canUndo: boolean;
  canRedo: boolean;
  onUndo: () => void;
  onRedo: () => void;
  grid: boolean;
  onToggleGrid: () => void;
  routes: boolean;
  onToggleRoutes: () => void;
  passability: boolean;
  onTogglePassability: () => void;
  /** Only when the map has a parallax. */
  parallax: { shown: boolean; onToggle: () => void } | null;
  zoom: number;
  onZoomIn: () => void;
  onZoomOut: () => void;
  onZoomReset: () => void;
}

const TOOLS: readonly { tool: TileTool; titleKey: string; icon: ReactNode }[] = [
  { tool: "pencil", titleKey: "mapCanvas.pencilTool", icon: <Pencil size={16} /> },
  { tool: "rectangle", titleKey: "mapCanvas.rectangleTool", icon: <Square size={16} /> },
  { tool: "fill", titleKey: "mapCanvas.fillTool", icon: <PaintBucket size={16} /> },
  { tool: "eraser", titleKey: "mapCanvas.eraserTool", icon: <Eraser size={16} /> },
];

const BUTTON =
  "flex h-8 min-w-8 items-center justify-center gap-1 rounded-md px-1.5 text-xs text-slate-600 hover:bg-slate-200 disabled:cursor-not-allowed disabled:opacity-40 dark:text-slate-300 dark:hover:bg-white/10";
const PRESSED = "bg-blue-600 text-white hover:bg-blue-600 dark:text-white dark:hover:bg-blue-600";

function IconButton(props: {
  title: string;
  pressed?: boolean;
  disabled?: boolean;
  onClick: () => void;
  children: ReactNode;
  testId?: string;
}) {
  return (
    <button
      type="button"
      title={props.title}
      aria-label={props.title}
      aria-pressed={props.pressed}
      disabled={props.disabled}
      data-testid={props.testId}
      className={`${BUTTON} ${props.pressed ? PRESSED : ""}`}
      onClick={props.onClick}
    >
      {props.children}
    </button>
  );
}

const DIVIDER = <span className="mx-1 h-5 w-px bg-slate-300 dark:bg-slate-700" />;

export function CanvasToolbar(props: CanvasToolbarProps) {
  const { t } = useTranslation();
  const tiles = props.mode === "tiles";
  return (
    <div
      className="flex flex-wrap items-center gap-0.5 border-b border-slate-200 bg-white px-2 py-1 dark:border-slate-700 dark:bg-slate-900"
      data-testid="canvas-toolbar"
    >
      {props.onToggleSidebar && (
        <IconButton
          title={t(props.sidebarCollapsed ? "mapCanvas.expandSidebars" : "mapCanvas.collapseSidebars")}
          onClick={props.onToggleSidebar}
        >
          {props.sidebarCollapsed ? <PanelLeftOpen size={16} /> : <PanelLeftClose size={16} />}
        </IconButton>
      )}
      {tiles &&
        TOOLS.map(({ tool, titleKey, icon }) => (
          <IconButton key={tool} title={t(titleKey)} pressed={props.tool === tool} onClick={() => props.onTool(tool)}>
            {icon}
          </IconButton>
        ))}
      {DIVIDER}
      <LayerMenu {...props.layers} />
      {tiles && (
        <IconButton
          title={t(props.dim ? "mapCanvas.dimInactiveOn" : "mapCanvas.dimInactiveOff")}
          pressed={props.dim}
          onClick={props.onToggleDim}
        >
          {t("mapCanvas.dimInactive")}
        </IconButton>
      )}
      {DIVIDER}
      <IconButton title={t("mapCanvas.undo")} disabled={!props.canUndo} onClick={props.onUndo}>
        <Undo2 size={16} />
      </IconButton>
      <IconButton title={t("mapCanvas.redo")} disabled={!props.canRedo} onClick={props.onRedo}>
        <Redo2 size={16} />
      </IconButton>
      {DIVIDER}
      <IconButton title={t("mapCanvas.toggleGrid")} pressed={props.grid} onClick={props.onToggleGrid}>
        <Grid3x3 size={16} />
      </IconButton>
      <IconButton title={t("mapCanvas.toggleMovementRoutes")} pressed={props.routes} onClick={props.onToggleRoutes}>
        <Route size={16} />
      </IconButton>
      <IconButton
        title={t(props.passability ? "mapCanvas.hidePassability" : "mapCanvas.showPassability")}
        pressed={props.passability}
        onClick={props.onTogglePassability}
      >
        <Ban size={16} />
      </IconButton>
      {props.parallax && (
        <IconButton
          title={t(props.parallax.shown ? "mapCanvas.hideParallax" : "mapCanvas.showParallax")}
          pressed={props.parallax.shown}
          onClick={props.parallax.onToggle}
        >
          <ImageIcon size={16} />
        </IconButton>
      )}
      <div className="ml-auto flex items-center gap-0.5">
        <IconButton title={t("mapCanvas.zoomOut")} onClick={props.onZoomOut}>
          <ZoomOut size={16} />
        </IconButton>
        <IconButton title={t("mapCanvas.resetZoom")} onClick={props.onZoomReset} testId="zoom-percent">
          <span className="w-10 text-center tabular-nums">{Math.round(props.zoom * 100)}%</span>
        </IconButton>
        <IconButton title={t("mapCanvas.zoomIn")} onClick={props.onZoomIn}>
          <ZoomIn size={16} />
        </IconButton>
      </div>
    </div>
  );
}
