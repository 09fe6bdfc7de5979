// What the map canvas takes and reports. The canvas holds no map data of its own: it draws the
// layers and events it is handed and reports every change through the callbacks, so that its
// owner keeps the documents, the undo history and the saving.

import type { EventMove, MoveMode } from "../mapEvents/eventMoves";
import type { MapTableData } from "../model/table";
import type { PassageFlags } from "../model/passability";
import type { TilesetRecord } from "../model/tileIds";
import type { TileBlock } from "../palette/paletteModel";
import type { CanvasMode, Cell, CellRect } from "./view/viewModel";

/** Cells of one layer that a change may have touched (both corners included). */
export interface LayerChange {
  layer: number;
  rect: CellRect;
}

/** The plain map as far as the canvas reads it; every other key is left alone. */
export interface CanvasMapData {
  width?: unknown;
  height?: unknown;
  events?: Record<string, unknown> | null;
  parallax_name?: unknown;
  parallax_show?: unknown;
  parallax_loop_x?: unknown;
  parallax_loop_y?: unknown;
  [key: string]: unknown;
}

export interface MapCanvasProps {
  projectPath: string;
  engineType: string;
  /** The plain map: size (when the table has none), events and parallax. */
  mapData: CanvasMapData | null | undefined;
  /** The map's layers. Painting writes into these arrays in place (the current layer's cells
   *  only); after changing layers yourself, hand over a new `tableData` object (its arrays may be
   *  the same) and the canvas redraws the cells that differ. */
  tableData: MapTableData | null | undefined;
  /** The palette's block that the pencil, rectangle and fill tools use. */
  selectedBlock: TileBlock | null | undefined;
  currentTileset: TilesetRecord | null | undefined;
  /** `readPassageFlags` of the tileset, for the passability overlay. */
  tilesetFlags: PassageFlags | null | undefined;
  /** "tiles" when not given. */
  activeMode?: CanvasMode;
  onModeChange?: (mode: CanvasMode) => void;

  /** A change without an undo step (a stroke's moves): `change` holds the cells of this move. */
  onUpdateLayers?: (layers: Uint16Array[], change: LayerChange) => void;
  /** A change that makes an undo step: `change` holds every cell changed since the previous
   *  commit (null when none changed; a click still commits twice, two equal steps). Without this
   *  callback the canvas paints on its own copy of the layers and keeps its own undo. */
  onCommitLayers?: (layers: Uint16Array[], change: LayerChange | null) => void;
  canUndo?: boolean;
  canRedo?: boolean;
  onUndo?: () => void;
  onRedo?: () => void;
  isSidebarCollapsed?: boolean;
  /** Shows the sidebar button and lets its key toggle the sidebars. */
  onToggleSidebar?: () => void;
  /** Called once, when the map's tiles are first drawn whole with their sheets. */
  onDrawn?: () => void;

  // Events: ids are event ids as text. The selection is `selectedEventIds` when given, else
  // `selectedEventId`, else none.
  selectedEventId?: string | null;
  selectedEventIds?: readonly string[];
  onSelectEvent?: (id: string | null) => void;
  /** The new selection and the event picked, which the owner puts first. */
  onSelectEvents?: (ids: string[], leaderId: string | null) => void;
  onEditEvent?: (id: string) => void;
  onCreateEvent?: (cell: Cell) => void;
  onMoveEvent?: (id: string, cell: Cell, targetId: string | null, mode: MoveMode) => void;
  onMoveEvents?: (moves: EventMove[], targetId: string | null, mode: MoveMode) => void;
  onCopyEvents?: (ids: string[]) => void;
  onCutEvents?: (ids: string[]) => void;
  onPasteEvents?: (cell: Cell) => void;
  onDeleteEvent?: (id: string) => void;
  onDeleteEvents?: (ids: string[]) => void;
  onOpenTemplatePicker?: (cell: Cell) => void;
  onNavigateToTemplate?: (mapId: number, eventId: number) => void;
  onSaveAsTemplate?: (id: string) => void;
}
