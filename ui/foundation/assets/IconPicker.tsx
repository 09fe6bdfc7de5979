import { useCallback, useEffect, useEffectEvent, useRef, useState } from "react";
import type { KeyboardEvent, MouseEvent } from "react";
import { useTranslation } from "react-i18next";
import { isComposingKey } from "../controls/composing";
import { Modal } from "../controls/Modal";
import { NumberInput } from "../controls/NumberInput";
import { IconPreview, iconCellSize } from "./IconPreview";
import { imageSize, useDecodedImage } from "./useDecodedImage";

const COLUMNS = 16;

export interface IconPickerProps {
  isOpen: boolean;
  onClose: () => void;
  iconIndex?: number;
  iconSetBase64?: string | null;
  onSelect: (index: number) => void;
  title?: string;
}

export interface IconGrid {
  cell: number;
  rows: number;
  count: number;
  shownCell: number;
}

/** The icon grid of a sheet of the given size (one row of 16 before it is known). */
export function iconGrid(size: { width: number; height: number } | null): IconGrid {
  const width = size?.width || 384;
  const height = size?.height || 384;
  const cell = iconCellSize(width);
  const rows = size ? Math.max(1, Math.floor(height / cell)) : 1;
  return { cell, rows, count: rows * COLUMNS, shownCell: cell === 24 ? 36 : 32 };
}

/** Where an arrow key moves the selection, kept inside the icons. */
export function moveIconSelection(index: number, key: string, count: number): number | null {
  const step =
    key === "ArrowLeft"
      ? -1
      : key === "ArrowRight"
        ? 1
        : key === "ArrowUp"
          ? -COLUMNS
          : key === "ArrowDown"
            ? COLUMNS
            : 0;
  if (step === 0) return null;
  return Math.min(count - 1, Math.max(0, index + step));
}

function wholeNumber(text: string): number {
  const value = Number.parseInt(text, 10);
  return Number.isFinite(value) ? value : 0;
}

export function IconPicker({ isOpen, onClose, iconIndex, iconSetBase64, onSelect, title }: IconPickerProps) {
  const { t } = useTranslation();
  const [selected, setSelected] = useState(iconIndex ?? 0);
  const [hovered, setHovered] = useState<number | null>(null);
  const canvasRef = useRef<HTMLCanvasElement | null>(null);
  const scrollRef = useRef<HTMLDivElement | null>(null);
  const bodyRef = useRef<HTMLDivElement | null>(null);
  const sheet = useDecodedImage(isOpen && iconSetBase64 ? `data:image/png;base64,${iconSetBase64}` : null);
  const grid = iconGrid(imageSize(sheet));

  useEffect(() => {
    if (!isOpen) return;
    setSelected(iconIndex ?? 0);
    setHovered(null);
    bodyRef.current?.focus();
  }, [isOpen, iconIndex]);

  useEffect(() => {
    const canvas = canvasRef.current;
    const context = canvas?.getContext("2d");
    if (!canvas || !context) return;
    const w = COLUMNS * grid.shownCell;
    const h = grid.rows * grid.shownCell;
    canvas.width = w;
    canvas.height = h;
    context.imageSmoothingEnabled = false;
    context.clearRect(0, 0, w, h);
    if (sheet) context.drawImage(sheet, 0, 0, COLUMNS * grid.cell, grid.rows * grid.cell, 0, 0, w, h);
    context.strokeStyle = "rgba(100, 116, 139, 0.2)";
    context.lineWidth = 1;
    context.beginPath();
    for (let c = 0; c <= COLUMNS; c++) {
      context.moveTo(c * grid.shownCell + 0.5, 0);
      context.lineTo(c * grid.shownCell + 0.5, h);
    }
    for (let r = 0; r <= grid.rows; r++) {
      context.moveTo(0, r * grid.shownCell + 0.5);
      context.lineTo(w, r * grid.shownCell + 0.5);
    }
    context.stroke();
    const mark = (index: number, fill: string, stroke: string, width: number) => {
      const x = (index % COLUMNS) * grid.shownCell;
      const y = Math.floor(index / COLUMNS) * grid.shownCell;
      context.fillStyle = fill;
      context.fillRect(x, y, grid.shownCell, grid.shownCell);
      context.strokeStyle = stroke;
      context.lineWidth = width;
      context.strokeRect(x + 1, y + 1, grid.shownCell - 2, grid.shownCell - 2);
    };
    if (hovered !== null && hovered !== selected)
      mark(hovered, "rgba(255, 255, 255, 0.15)", "rgba(255, 255, 255, 0.75)", 2);
    mark(selected, "rgba(245, 158, 11, 0.28)", "#f59e0b", 2.5);
  }, [sheet, grid.cell, grid.rows, grid.shownCell, hovered, selected]);

  // Once the sheet is there, bring the selected row 80 px below the top; later selections scroll
  // only as far as they need (keepRowInView).
  const scrollToSelected = useEffectEvent(() => {
    if (!scrollRef.current) return;
    scrollRef.current.scrollTop = Math.max(0, Math.floor(selected / COLUMNS) * grid.shownCell - 80);
  });
  useEffect(() => {
    if (sheet) scrollToSelected();
  }, [sheet]);

  const keepRowInView = useCallback(
    (index: number) => {
      const box = scrollRef.current;
      if (!box) return;
      const top = Math.floor(index / COLUMNS) * grid.shownCell;
      if (top - 20 < box.scrollTop) box.scrollTop = Math.max(0, top - 20);
      else if (top + grid.shownCell + 20 > box.scrollTop + box.clientHeight) {
        box.scrollTop = top + grid.shownCell + 20 - box.clientHeight;
      }
    },
    [grid.shownCell],
  );

  const cellAt = (event: MouseEvent<HTMLCanvasElement>): number | null => {
    const rect = event.currentTarget.getBoundingClientRect();
    if (rect.width <= 0 || rect.height <= 0) return null;
    const col = Math.floor(((event.clientX - rect.left) / rect.width) * COLUMNS);
    const row = Math.floor(((event.clientY - rect.top) / rect.height) * grid.rows);
    if (col < 0 || col >= COLUMNS || row < 0 || row >= grid.rows) return null;
    return row * COLUMNS + col;
  };

  const choose = (index: number) => {
    onSelect(index);
    onClose();
  };

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key === "Enter" && !isComposingKey(event)) {
      event.preventDefault();
      choose(selected);
      return;
    }
    const next = moveIconSelection(selected, event.key, grid.count);
    if (next === null) return;
    event.preventDefault();
    setSelected(next);
    keepRowInView(next);
  };

  return (
    <Modal
      isOpen={isOpen}
      onClose={onClose}
      className="max-w-[42rem] max-h-[88vh]"
      ariaLabel={title ?? t("database.selectIcon")}
    >
      <div ref={bodyRef} className="flex min-h-0 flex-col outline-none" tabIndex={-1} onKeyDown={onKeyDown}>
        <div className="flex items-center justify-between border-b border-slate-200 px-5 py-3 dark:border-white/10">
          <h2 className="text-sm font-bold">{title ?? t("database.selectIcon")}</h2>
          <span className="text-xs text-slate-500">{t("database.totalIconsCount", { count: grid.count })}</span>
        </div>
        <div className="flex flex-col gap-2 p-4">
          {iconSetBase64 ? (
            <>
              <div className="flex items-center justify-between">
                <button
                  type="button"
                  onClick={() => setSelected(0)}
                  className={`rounded-md border px-2 py-1 text-xs ${selected === 0 ? "border-amber-500 bg-amber-500/10 text-amber-600" : "border-slate-300 dark:border-white/10"}`}
                >
                  {t("database.clearIcon")}
                </button>
                <span className="font-mono text-xs text-slate-500">
                  {hovered !== null
                    ? t("database.hoveredIcon", { index: hovered })
                    : t("database.totalIconsCount", { count: grid.count })}
                </span>
              </div>
              <div
                ref={scrollRef}
                className="max-h-[46vh] overflow-auto rounded-md border border-slate-200 dark:border-white/10"
              >
                <canvas
                  ref={canvasRef}
                  data-testid="icon-grid"
                  style={{
                    width: COLUMNS * grid.shownCell,
                    height: grid.rows * grid.shownCell,
                    imageRendering: "pixelated",
                  }}
                  onMouseMove={(event) => setHovered(cellAt(event))}
                  onMouseLeave={() => setHovered(null)}
                  onClick={(event) => {
                    const index = cellAt(event);
                    if (index !== null) setSelected(index);
                  }}
                  onDoubleClick={(event) => {
                    const index = cellAt(event);
                    if (index !== null) choose(index);
                  }}
                />
              </div>
            </>
          ) : (
            <div className="flex flex-col gap-3">
              <p className="text-xs text-slate-500">{t("database.noIconSetFound")}</p>
              <NumberInput
                label={`${t("database.iconIndexLabel")}:`}
                min={0}
                max={9999}
                value={selected}
                onChange={(event) => setSelected(wholeNumber(event.target.value))}
              />
            </div>
          )}
        </div>
        <div className="flex items-center gap-3 border-t border-slate-200 px-5 py-3 dark:border-white/10">
          <IconPreview iconIndex={selected} iconSetBase64={iconSetBase64} size="md" />
          <span className="text-xs text-slate-500">{t("assetPicker.selected")}</span>
          <span className="text-xs font-bold">
            {selected === 0 ? t("database.clearIcon") : t("database.selectedIcon", { index: selected })}
          </span>
          <div className="ml-auto flex gap-2">
            <button
              type="button"
              onClick={onClose}
              className="rounded-md px-3 py-1.5 text-xs hover:bg-slate-100 dark:hover:bg-white/5"
            >
              {t("common.cancel")}
            </button>
            <button
              type="button"
              onClick={() => choose(selected)}
              className="rounded-md bg-amber-500 px-3 py-1.5 text-xs font-bold text-white hover:bg-amber-600"
            >
              {t("common.save")}
            </button>
          </div>
        </div>
      </div>
    </Modal>
  );
}
