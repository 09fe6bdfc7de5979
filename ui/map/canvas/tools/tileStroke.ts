// One press of a mouse button in tiles mode, from button down to button up. The press commits at
// once, moves report changes without an undo step, and the release commits again: a stroke leaves
// two undo steps, its first cell and the whole stroke. Every report carries the rectangle of
// cells changed since the last one of its kind.

import type { TileIdSpace } from "../../model/tileIds";
import type { TileBlock } from "../../palette/paletteModel";
import { unionRect, type Cell, type CellRect, type TileTool } from "../view/viewModel";
import { eraseCell, fillRectangle, fillRegion, stampBlock, type PaintTarget, type TileEdit } from "./tileTools";

export type StrokeButton = "left" | "right";

export interface StrokeInput {
  tool: TileTool;
  block: TileBlock | null | undefined;
  /** The layer painted on, or null when the table has no such layer. */
  layer: Uint16Array | null;
  width: number;
  height: number;
  space: TileIdSpace;
}

export interface StrokeSink {
  /** Cells changed without an undo step. */
  update(rect: CellRect): void;
  /** An undo step; `rect` holds every cell changed since the previous commit (null: none). */
  commit(rect: CellRect | null): void;
}

type Kind = "stamp" | "erase" | "rectangle" | "rectangleErase";

export interface RectanglePreview {
  from: Cell;
  to: Cell;
  erase: boolean;
}

export class TileStroke {
  private last: Cell;
  /** Changed since the last commit. */
  private pending: CellRect | null = null;
  private ended = false;

  private constructor(
    private readonly kind: Kind,
    private readonly target: PaintTarget,
    private readonly block: TileBlock | null,
    private readonly start: Cell,
    private readonly sink: StrokeSink,
  ) {
    this.last = start;
  }

  /**
   * Presses a button on a cell. Gives back the stroke that goes on until the release, or null when
   * the press is complete in itself (a fill) or there is nothing to paint on.
   */
  static begin(input: StrokeInput, cell: Cell, button: StrokeButton, sink: StrokeSink): TileStroke | null {
    if (!input.layer) return null;
    const target: PaintTarget = { layer: input.layer, width: input.width, height: input.height, space: input.space };
    const block = input.block ?? null;
    if (button === "left" && input.tool === "fill") {
      if (!block) return null;
      const edit = fillRegion(target, cell, block.tileId);
      if (edit?.changed) sink.commit(edit.rect);
      return null;
    }
    if (button === "left" && input.tool === "rectangle")
      return block ? new TileStroke("rectangle", target, block, cell, sink) : null;
    const erase = button === "right" || input.tool === "eraser";
    if (!erase && !block) return null;
    const kind: Kind = !erase ? "stamp" : input.tool === "rectangle" ? "rectangleErase" : "erase";
    const stroke = new TileStroke(kind, target, block, cell, sink);
    stroke.paint(cell);
    stroke.commit();
    return stroke;
  }

  /** The rectangle being dragged, for the hover outline. */
  rectangle(hover: Cell): RectanglePreview | null {
    if (this.kind === "rectangle") return { from: this.start, to: hover, erase: false };
    if (this.kind === "rectangleErase") return { from: this.start, to: hover, erase: true };
    return null;
  }

  get isErasing(): boolean {
    return this.kind === "erase" || this.kind === "rectangleErase";
  }

  /** The mouse moved to a cell while the button is held. */
  move(cell: Cell): void {
    if (this.ended || (cell.x === this.last.x && cell.y === this.last.y)) return;
    this.last = cell;
    if (this.kind === "rectangle") return;
    const edit = this.paint(cell);
    if (edit?.changed) this.sink.update(edit.rect);
  }

  /** The button was released (over the canvas or anywhere else) at `cell`, else at the last cell. */
  end(cell: Cell = this.last): void {
    if (this.ended) return;
    this.ended = true;
    if (this.kind === "rectangle" || this.kind === "rectangleErase") {
      this.record(fillRectangle(this.target, this.start, cell, this.kind === "rectangle" ? this.block : null));
    }
    this.commit();
  }

  private paint(cell: Cell): TileEdit | null {
    const edit =
      this.kind === "stamp" && this.block ? stampBlock(this.target, cell, this.block) : eraseCell(this.target, cell);
    this.record(edit);
    return edit;
  }

  private record(edit: TileEdit | null): void {
    if (edit?.changed) this.pending = unionRect(this.pending, edit.rect);
  }

  private commit(): void {
    const rect = this.pending;
    this.pending = null;
    this.sink.commit(rect);
  }
}
