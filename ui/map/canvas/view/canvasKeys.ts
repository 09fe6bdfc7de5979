// The canvas's keyboard: which action a key press stands for in each mode, and when the canvas
// leaves keys alone (a dialog is open, or the focus is in a text field).

import type { CanvasMode, TileTool } from "./viewModel";

export type CanvasKeyAction =
  | { type: "undo" }
  | { type: "redo" }
  | { type: "toggleSidebar" }
  | { type: "tool"; tool: TileTool }
  | { type: "toggleGrid" }
  | { type: "toggleRoutes" }
  | { type: "togglePassability" }
  | { type: "copy" }
  | { type: "cut" }
  | { type: "paste" }
  | { type: "selectAll" }
  | { type: "delete" }
  | { type: "escape" };

export interface KeyLike {
  key: string;
  code?: string;
  metaKey?: boolean;
  ctrlKey?: boolean;
  altKey?: boolean;
  shiftKey?: boolean;
}

// Keys that sit left of 1 or beside the left Shift on the common layouts; any of them toggles the sidebars.
const SIDEBAR_KEYS = new Set(["\\", "|", "~", "§", "±", "²", "`"]);
const SIDEBAR_CODES = new Set(["Backquote", "IntlBackslash"]);

const TOOL_KEYS: Readonly<Record<string, TileTool>> = { q: "pencil", w: "rectangle", e: "fill", r: "eraser" };
const TILE_TOGGLES: Readonly<Record<string, CanvasKeyAction>> = {
  g: { type: "toggleGrid" },
  m: { type: "toggleRoutes" },
  p: { type: "togglePassability" },
};
const EVENT_MOD_KEYS: Readonly<Record<string, CanvasKeyAction>> = {
  c: { type: "copy" },
  x: { type: "cut" },
  v: { type: "paste" },
  a: { type: "selectAll" },
};

/** The action of a key press, or null when the canvas does not handle it. */
export function canvasKeyAction(event: KeyLike, mode: CanvasMode, canToggleSidebar: boolean): CanvasKeyAction | null {
  const mod = !!(event.metaKey || event.ctrlKey);
  const key = event.key.length === 1 ? event.key.toLowerCase() : event.key;
  if (mod && !event.altKey) {
    if (key === "z") return event.shiftKey ? { type: "redo" } : { type: "undo" };
    if (key === "y") return { type: "redo" };
    if (mode === "events") return EVENT_MOD_KEYS[key] ?? null;
    return null;
  }
  if (mod || event.altKey) return null;
  if (canToggleSidebar && (SIDEBAR_KEYS.has(event.key) || SIDEBAR_CODES.has(event.code ?? "")))
    return { type: "toggleSidebar" };
  if (mode === "tiles") {
    const tool = TOOL_KEYS[key];
    if (tool) return { type: "tool", tool };
    return TILE_TOGGLES[key] ?? null;
  }
  if (key === "Delete" || key === "Backspace") return { type: "delete" };
  if (key === "Escape") return { type: "escape" };
  return null;
}

/** Whether the focus is in a place that takes typing: an input, a text area or an editable element. */
export function isTypingTarget(target: EventTarget | null): boolean {
  if (!target || typeof (target as Element).tagName !== "string") return false;
  const element = target as HTMLElement;
  const tag = element.tagName;
  if (tag === "INPUT" || tag === "TEXTAREA" || element.isContentEditable === true) return true;
  return !!element.closest?.("[contenteditable]:not([contenteditable='false'])");
}
