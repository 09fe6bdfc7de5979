// The copied page: one for the whole page session, so that a page copied in one event can be
// pasted into another. A page copied in a project of another engine is not offered.
import type { EngineType } from "../../foundation/model";
import { deepCopy } from "./eventEditorModel";

let copied: { page: unknown; engine: EngineType } | null = null;

export function copyPage(page: unknown, engine: EngineType): void {
  copied = { page: deepCopy(page), engine };
}

/** A fresh copy of the copied page, or nothing when none was copied for this engine. */
export function copiedPage(engine: EngineType): unknown {
  return copied && copied.engine === engine ? deepCopy(copied.page) : undefined;
}

export function hasCopiedPage(engine: EngineType): boolean {
  return copied !== null && copied.engine === engine;
}

/** For tests. */
export function resetPageClipboard(): void {
  copied = null;
}
