// The panel beside the map canvas that shows the tileset's sheets and picks the block to stamp.

import { useEffect, useMemo, useRef, useState } from "react";
import type { MouseEvent as ReactMouseEvent } from "react";
import { useTranslation } from "react-i18next";
import { Loader2 } from "lucide-react";
import { primaryColorValue, useTheme } from "../../foundation/page/theme";
import { tileIdSpace, type TilesetRecord } from "../model/tileIds";
import { sheetRequests, useTilesetSheets } from "../render/sheets";
import { drawPalette, PALETTE_WIDTH } from "./drawPalette";
import {
  dragBlock,
  FIRST_PALETTE_TAB,
  firstBlockOf,
  paletteTabSlots,
  PALETTE_SUB_TABS,
  PALETTE_TABS,
  pictureRows,
  pressCell,
  type PaletteCellPos,
  type PaletteSubTab,
  type PaletteTab,
  type PaletteView,
  type PickLimits,
  type TileBlock,
} from "./paletteModel";

export interface TilesetPaletteProps {
  projectPath: string;
  currentTileset: TilesetRecord | null | undefined;
  selectedBlock: TileBlock | null | undefined;
  onSelectBlock: (block: TileBlock) => void;
  engineType: string;
}

function sameBlock(a: TileBlock | null | undefined, b: TileBlock): boolean {
  return (
    !!a &&
    a.tab === b.tab &&
    a.col === b.col &&
    a.row === b.row &&
    a.cols === b.cols &&
    a.rows === b.rows &&
    a.tileId === b.tileId
  );
}

function buttonClass(active: boolean): string {
  const base = "rounded px-2 py-0.5 text-xs font-medium";
  return active
    ? `${base} bg-amber-600 text-white`
    : `${base} text-slate-600 hover:bg-slate-200 dark:text-slate-300 dark:hover:bg-slate-700`;
}

export function TilesetPalette({
  projectPath,
  currentTileset,
  selectedBlock,
  onSelectBlock,
  engineType,
}: TilesetPaletteProps) {
  const { t } = useTranslation();
  const { primaryColor } = useTheme();
  const space = tileIdSpace(engineType, currentTileset);
  const [tab, setTab] = useState<PaletteTab>(() => selectedBlock?.tab ?? FIRST_PALETTE_TAB);
  const [subTab, setSubTab] = useState<PaletteSubTab>("All");
  const dragStart = useRef<PaletteCellPos | null>(null);
  const canvasRef = useRef<HTMLCanvasElement | null>(null);

  const view: PaletteView = useMemo(
    () => (space === "xp" ? { face: "xp" } : { face: "vx", tab, subTab }),
    [space, tab, subTab],
  );
  const requests = useMemo(
    () => sheetRequests(space, currentTileset, paletteTabSlots(tab)),
    [space, currentTileset, tab],
  );
  const { sheets, loading } = useTilesetSheets(projectPath, requests);

  const xpSheet = space === "xp" ? sheets.xp_tileset : undefined;
  const xpSheetHeight = xpSheet ? xpSheet.naturalHeight || xpSheet.height : null;
  const rows = pictureRows(view, xpSheetHeight);
  const height = rows * 32;
  const limits: PickLimits = { rows, xpSheetRows: xpSheetHeight === null ? 0 : Math.ceil(xpSheetHeight / 32) };
  const colour = primaryColorValue(primaryColor);

  useEffect(() => {
    const ctx = canvasRef.current?.getContext("2d");
    if (ctx) drawPalette(ctx, view, sheets, height, selectedBlock ?? null, colour);
  }, [view, sheets, height, selectedBlock, colour]);

  const choose = (block: TileBlock) => {
    if (!sameBlock(selectedBlock, block)) onSelectBlock(block);
  };

  const cellOf = (event: ReactMouseEvent<HTMLCanvasElement>) => {
    const rect = event.currentTarget.getBoundingClientRect();
    const scaleX = rect.width > 0 ? PALETTE_WIDTH / rect.width : 1;
    const scaleY = rect.height > 0 ? height / rect.height : 1;
    return {
      col: ((event.clientX - rect.left) * scaleX) / 32,
      row: ((event.clientY - rect.top) * scaleY) / 32,
    };
  };

  const onMouseDown = (event: ReactMouseEvent<HTMLCanvasElement>) => {
    if (event.button !== 0) return;
    const { col, row } = cellOf(event);
    const cell = pressCell(view, col, row, limits);
    if (!cell) return;
    dragStart.current = cell;
    choose(dragBlock(view, cell, cell, limits));
  };

  const onMouseMove = (event: ReactMouseEvent<HTMLCanvasElement>) => {
    const start = dragStart.current;
    if (!start || (event.buttons & 1) === 0) return;
    choose(dragBlock(view, start, cellOf(event), limits));
  };

  const endDrag = () => {
    dragStart.current = null;
  };

  const chooseTab = (next: PaletteTab) => {
    setTab(next);
    choose(firstBlockOf({ face: "vx", tab: next, subTab }));
  };

  const chooseSubTab = (next: PaletteSubTab) => {
    setSubTab(next);
    choose(firstBlockOf({ face: "vx", tab: "A", subTab: next }));
  };

  const block = selectedBlock;
  const tilesetName =
    typeof currentTileset?.name === "string" && currentTileset.name
      ? currentTileset.name
      : t("tilesetPalette.xpTileset");
  return (
    <div
      className="flex h-full min-h-0 flex-col bg-white text-slate-700 dark:bg-slate-900 dark:text-slate-200"
      data-testid="tileset-palette"
    >
      <div className="flex flex-wrap items-center gap-1 border-b border-slate-200 p-2 dark:border-slate-700">
        {space === "xp" ? (
          <span className="truncate text-xs font-semibold" data-testid="palette-tileset-name">
            {tilesetName}
          </span>
        ) : (
          PALETTE_TABS.map((name) => (
            <button
              key={name}
              type="button"
              className={buttonClass(tab === name)}
              aria-pressed={tab === name}
              onClick={() => chooseTab(name)}
            >
              {name}
            </button>
          ))
        )}
      </div>
      {space === "vx" && tab === "A" && (
        <div className="flex flex-wrap gap-1 border-b border-slate-200 px-2 py-1 dark:border-slate-700">
          {PALETTE_SUB_TABS.map((name) => (
            <button
              key={name}
              type="button"
              className={buttonClass(subTab === name)}
              aria-pressed={subTab === name}
              onClick={() => chooseSubTab(name)}
            >
              {t(`tilesetPalette.${name === "All" ? "all" : name.toLowerCase()}`)}
            </button>
          ))}
        </div>
      )}
      <div className="relative min-h-0 flex-1 overflow-auto">
        <canvas
          ref={canvasRef}
          width={PALETTE_WIDTH}
          height={height}
          data-testid="palette-canvas"
          className="block cursor-pointer"
          style={{ width: PALETTE_WIDTH, height, imageRendering: "pixelated" }}
          onMouseDown={onMouseDown}
          onMouseMove={onMouseMove}
          onMouseUp={endDrag}
          onMouseLeave={endDrag}
        />
        {loading && (
          <div
            className="absolute inset-0 flex items-start justify-center gap-2 bg-slate-900/40 pt-8 text-xs text-slate-100"
            role="status"
          >
            <Loader2 className="animate-spin" size={16} aria-hidden="true" />
            {t("tilesetPalette.loading")}
          </div>
        )}
      </div>
      <div className="flex justify-between gap-2 border-t border-slate-200 px-2 py-1 text-[11px] text-slate-500 dark:border-slate-700 dark:text-slate-400">
        {space === "vx" && <span>{t("tilesetPalette.tabLabel", { tab })}</span>}
        {block && (
          <span data-testid="palette-selection">
            {t("tilesetPalette.selectionInfo", { cols: block.cols, rows: block.rows, col: block.col, row: block.row })}
          </span>
        )}
      </div>
    </div>
  );
}
