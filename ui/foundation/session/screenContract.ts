// The screen contract: what the shell hands every editing screen, and what a screen hands back.

import type { EngineType } from "../model/engineType";

/**
 * What a screen's save reports: the project-relative files it wrote. An empty list means it had
 * nothing to write; `undefined` means the screen does not say, and the shell names the tab.
 */
export type SavedFiles = readonly string[] | undefined;
export type SaveHandler = () => Promise<SavedFiles | void>;

/** The kinds of notice a screen can show in the shell's toast. */
export type NoticeType = "info" | "success" | "error";

/** A screen's own undo and redo, which the shell's Cmd/Ctrl+Z, +Shift+Z and +Y call while it is shown. */
export interface ScreenHistory {
  undo: () => void;
  redo: () => void;
}

/**
 * What the shell hands every editing screen (the shell's screen list passes it on).
 *
 * - `onDirtyChange(dirty)`: the screen has unsaved changes, or none. The shell keeps its flag set
 *   when the screen reports a change while a save runs, so report every change made during a
 *   save again, and do not clear your own flag for it.
 * - `onRegisterSave(save)`: the function the shell calls to save the screen (the save shortcut,
 *   before a switch, an export or a playtest); call again whenever it changes, the latest wins.
 * - `onNotify(text, type)`: shows `text` in the shell's toast (type "info" when omitted).
 * - `onRegisterHistory(history | null)`: the screen's undo and redo for the shell's keys; without
 *   one, the keys do nothing on that screen. The document session (`session/`) does this
 *   bookkeeping and registration for a screen over project files.
 *
 * A navigation target (a map event, a common event) can arrive for the screen already shown:
 * the shell hands it over without saving, so a screen that has unsaved changes must keep them
 * (save first, or select the target without reloading).
 */
export interface EditingScreenProps {
  projectPath: string;
  engineType: EngineType;
  onDirtyChange: (dirty: boolean) => void;
  onRegisterSave: (save: SaveHandler) => void;
  onNotify: (text: string, type?: NoticeType) => void;
  onRegisterHistory: (history: ScreenHistory | null) => void;
  /** Called once the screen has drawn what it opened with; the shell fills the sidebar's counts after it. */
  onDrawn: () => void;
}
