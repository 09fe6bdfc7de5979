// The canvas's window keys: the key table, Space for panning and Shift for stacking. Nothing
// happens while a dialog is open or the focus is in a text field.

import { useEffect, useRef } from "react";
import { isComposingKey, modalStack } from "../../foundation/controls";
import { canvasKeyAction, isTypingTarget, type CanvasKeyAction } from "./view/canvasKeys";
import type { CanvasMode } from "./view/viewModel";

export interface CanvasKeyHandlers {
  mode: CanvasMode;
  canToggleSidebar: boolean;
  /** Performs an action; false when it did nothing (the key then keeps its default). */
  perform: (action: CanvasKeyAction) => boolean;
  onSpace: (held: boolean) => void;
  onShift: (held: boolean) => void;
}

function ignored(event: KeyboardEvent): boolean {
  return (
    event.defaultPrevented || isComposingKey(event) || modalStack.length > 0 || isTypingTarget(document.activeElement)
  );
}

export function useCanvasKeys(handlers: CanvasKeyHandlers): void {
  const latest = useRef(handlers);
  latest.current = handlers;
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      const h = latest.current;
      if (event.key === "Shift") h.onShift(true);
      if (ignored(event)) return;
      if (event.code === "Space" || event.key === " ") {
        if (!event.repeat) h.onSpace(true);
        event.preventDefault();
        return;
      }
      const action = canvasKeyAction(event, h.mode, h.canToggleSidebar);
      if (action && h.perform(action)) event.preventDefault();
    };
    const onKeyUp = (event: KeyboardEvent) => {
      if (event.key === "Shift") latest.current.onShift(false);
      if (event.code === "Space" || event.key === " ") latest.current.onSpace(false);
    };
    const onBlur = () => {
      latest.current.onSpace(false);
      latest.current.onShift(false);
    };
    window.addEventListener("keydown", onKeyDown);
    window.addEventListener("keyup", onKeyUp);
    window.addEventListener("blur", onBlur);
    return () => {
      window.removeEventListener("keydown", onKeyDown);
      window.removeEventListener("keyup", onKeyUp);
      window.removeEventListener("blur", onBlur);
    };
  }, []);
}
