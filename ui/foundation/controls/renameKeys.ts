// The keys of an inline rename box, as every list that renames in place reads them.
import type { KeyboardEvent } from "react";
import { isComposingKey } from "./composing";

/**
 * Enter commits and Escape cancels; Escape goes no further, so that no dialog or screen handler
 * closes around the box. False for a key of an input-method composition, which is left alone.
 */
export function handleRenameKey(
  event: KeyboardEvent<HTMLElement>,
  onCommit: () => void,
  onCancel: () => void,
): boolean {
  if (isComposingKey(event)) return false;
  if (event.key === "Enter") {
    event.preventDefault();
    onCommit();
  } else if (event.key === "Escape") {
    event.preventDefault();
    event.stopPropagation();
    event.nativeEvent.stopImmediatePropagation();
    onCancel();
  }
  return true;
}
