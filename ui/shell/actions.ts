// The user's actions as registered objects: a label, an optional shortcut and what they do, each
// through the part of the shell it belongs to.
import type { Shell } from "./shell";

export interface ShellAction {
  id: string;
  labelKey: string;
  /** Whether a key press is this action's shortcut, given the shell's state. */
  keyTest?: (event: KeyboardEvent, shell: Shell) => boolean;
  perform: (shell: Shell) => void;
}

function withMod(event: KeyboardEvent): boolean {
  return event.metaKey || event.ctrlKey;
}

// Undo and redo go to the shown screen's history; they leave multi-line text boxes and keys
// handled elsewhere alone.
function historyShortcut(event: KeyboardEvent, shell: Shell): boolean {
  if (!shell.screen.hasHistory() || event.defaultPrevented) return false;
  return !(document.activeElement instanceof HTMLTextAreaElement);
}

const ACTIONS: readonly ShellAction[] = [
  {
    id: "save",
    labelKey: "header.saveButton",
    keyTest: (event) => withMod(event) && event.key === "s",
    perform: (shell) => void shell.screen.saveCurrentTab(),
  },
  {
    id: "toggleSearch",
    labelKey: "globalSearch.title",
    keyTest: (event) => withMod(event) && (event.key === "f" || event.key === "F"),
    perform: (shell) => shell.navigation.toggleSearch(),
  },
  {
    id: "undo",
    labelKey: "database.undo",
    keyTest: (event, shell) =>
      withMod(event) && !event.shiftKey && event.key.toLowerCase() === "z" && historyShortcut(event, shell),
    perform: (shell) => shell.screen.undo(),
  },
  {
    id: "redo",
    labelKey: "database.redo",
    keyTest: (event, shell) =>
      withMod(event) &&
      ((event.shiftKey && event.key.toLowerCase() === "z") || event.key.toLowerCase() === "y") &&
      historyShortcut(event, shell),
    perform: (shell) => shell.screen.redo(),
  },
  { id: "export", labelKey: "header.exportButton", perform: (shell) => void shell.sync.exportProject() },
  { id: "playtest", labelKey: "header.playtestButton", perform: (shell) => void shell.sync.startPlaytest() },
  { id: "openSearch", labelKey: "globalSearch.title", perform: (shell) => shell.navigation.openSearch(null) },
];

export function performAction(id: string, shell: Shell): void {
  ACTIONS.find((action) => action.id === id)?.perform(shell);
}

/** The window's one key listener: runs the first action whose shortcut matches. */
export function handleShortcut(event: KeyboardEvent, shell: Shell): void {
  const action = ACTIONS.find((candidate) => candidate.keyTest?.(event, shell));
  if (!action) return;
  event.preventDefault();
  action.perform(shell);
}
