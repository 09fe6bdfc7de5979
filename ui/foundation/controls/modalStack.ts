// One Escape-key stack for every open dialog: Escape closes only the topmost one.
import { isComposingKey } from "./composing";

export type ModalCloser = () => void;

export const modalStack: ModalCloser[] = [];

function onWindowKeyDown(event: KeyboardEvent): void {
  if (event.key !== "Escape" || event.defaultPrevented || modalStack.length === 0 || isComposingKey(event)) return;
  event.preventDefault();
  event.stopPropagation();
  modalStack[modalStack.length - 1]();
}

let listening = false;

export function pushModal(close: ModalCloser): void {
  modalStack.push(close);
  if (!listening && typeof window !== "undefined") {
    window.addEventListener("keydown", onWindowKeyDown);
    listening = true;
  }
}

/** Removes the last occurrence of a closer. */
export function removeModal(close: ModalCloser): void {
  const index = modalStack.lastIndexOf(close);
  if (index >= 0) modalStack.splice(index, 1);
  if (modalStack.length === 0 && listening) {
    window.removeEventListener("keydown", onWindowKeyDown);
    listening = false;
  }
}
