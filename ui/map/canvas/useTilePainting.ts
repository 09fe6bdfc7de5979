// Strokes of the tile tools on the canvas: a press starts one, moves over the canvas go on with
// it, and the release ends it wherever it happens (outside the canvas too, or when the window
// loses the focus while the button is held).

import { useCallback, useEffect, useRef } from "react";
import { TileStroke, type StrokeButton, type StrokeInput, type StrokeSink } from "./tools/tileStroke";
import type { Cell, CellRect } from "./view/viewModel";

export interface PaintingInput extends StrokeInput {
  onUpdate: (rect: CellRect) => void;
  onCommit: (rect: CellRect | null) => void;
}

export interface TilePainting {
  begin: (cell: Cell, button: StrokeButton) => void;
  move: (cell: Cell) => void;
  /** The stroke under way, for the tool's outline. */
  current: () => TileStroke | null;
}

export function useTilePainting(input: PaintingInput): TilePainting {
  const latest = useRef(input);
  latest.current = input;
  const stroke = useRef<TileStroke | null>(null);
  const lastCell = useRef<Cell | null>(null);
  const detach = useRef<(() => void) | null>(null);

  const end = useCallback(() => {
    const s = stroke.current;
    stroke.current = null;
    detach.current?.();
    detach.current = null;
    s?.end(lastCell.current ?? undefined);
  }, []);

  const begin = useCallback(
    (cell: Cell, button: StrokeButton) => {
      end();
      const sink: StrokeSink = {
        update: (rect) => latest.current.onUpdate(rect),
        commit: (rect) => latest.current.onCommit(rect),
      };
      lastCell.current = cell;
      stroke.current = TileStroke.begin(latest.current, cell, button, sink);
      if (!stroke.current) return;
      const buttonMask = button === "left" ? 1 : 2;
      const release = (event: MouseEvent) => {
        if (event.button === (button === "left" ? 0 : 2)) end();
      };
      // A release outside the window is never seen: the next move without the button ends the stroke.
      const moved = (event: MouseEvent) => {
        if ((event.buttons & buttonMask) === 0) end();
      };
      window.addEventListener("mouseup", release);
      window.addEventListener("mousemove", moved);
      window.addEventListener("blur", end);
      detach.current = () => {
        window.removeEventListener("mouseup", release);
        window.removeEventListener("mousemove", moved);
        window.removeEventListener("blur", end);
      };
    },
    [end],
  );

  const move = useCallback((cell: Cell) => {
    if (!stroke.current) return;
    lastCell.current = cell;
    stroke.current.move(cell);
  }, []);

  useEffect(() => end, [end]);

  return { begin, move, current: () => stroke.current };
}
