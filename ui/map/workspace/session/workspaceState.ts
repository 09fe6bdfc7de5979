// What the Maps tab shows, as the workspace keeps it: the map files, the open map and how far its
// reading got, the mode, the editor and dialog over the canvas, the templates and tilesets, and
// the map names typed but not yet written.
import type { CanvasMode, Cell } from "../../canvas/view/viewModel";
import type { MapEvent } from "../../mapEvents/eventTypes";
import type { TilesetRecord } from "../../model/tileIds";
import type { EventTemplates } from "../../templates/templatesFile";
import type { MapSession } from "./mapSession";

export type MapStatus =
  | { kind: "none" }
  | { kind: "loading"; file: string }
  | { kind: "failed"; file: string; error: string }
  | { kind: "open"; file: string; session: MapSession };

/** The event shown in the event editor, and whether it is a new one not yet on the map. */
export interface EditorState {
  event: MapEvent;
  pageIndex: number;
  isNew: boolean;
}

/** A long read or save of the open map, and how far it got (0 to 1). */
export interface MapProgress {
  kind: "opening" | "saving";
  fraction: number;
}

export type WorkspaceDialog = { kind: "templates"; cell: Cell } | { kind: "properties" } | null;

export interface WorkspaceState {
  /** Changes whenever anything shown changes (the open map is changed in place). */
  version: number;
  mapFiles: readonly string[];
  currentFile: string | null;
  status: MapStatus;
  dirty: boolean;
  mode: CanvasMode;
  editor: EditorState | null;
  dialog: WorkspaceDialog;
  templates: EventTemplates;
  tilesets: readonly TilesetRecord[];
  collapsed: boolean;
  /** The event list's search text; it stays while the list is hidden. */
  eventSearch: string;
  /** Map names typed in the header, written into MapInfos by the next save. */
  pendingNames: Readonly<Record<string, string>>;
  /** Shown while a large map is read or saved over several frames; null otherwise. */
  progress: MapProgress | null;
}

export const INITIAL_WORKSPACE: WorkspaceState = {
  version: 0,
  mapFiles: [],
  currentFile: null,
  status: { kind: "none" },
  dirty: false,
  mode: "tiles",
  editor: null,
  dialog: null,
  templates: {},
  tilesets: [],
  collapsed: false,
  eventSearch: "",
  pendingNames: {},
  progress: null,
};
