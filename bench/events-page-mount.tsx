// Mounting a component into the bench page's `#root` synchronously, for the entries that time it
// in a real browser with layout.
import type { ReactNode } from "react";
import { flushSync } from "react-dom";
import { createRoot, type Root } from "react-dom/client";

let root: Root | undefined;

/** Forces layout, so that a timing includes it. */
export function settleLayout(): void {
  void document.body.offsetHeight;
}

/** Replaces what `#root` shows with `element`; answers the milliseconds it took, layout included. */
export function mountTimed(element: ReactNode): number {
  root?.unmount();
  const host = document.getElementById("root")!;
  const start = performance.now();
  root = createRoot(host);
  flushSync(() => {
    root!.render(element);
  });
  settleLayout();
  return performance.now() - start;
}
