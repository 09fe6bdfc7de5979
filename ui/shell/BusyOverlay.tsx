// Blocks the whole window while a pack or unpack runs.
import { Loader2 } from "lucide-react";
import type { Overlay } from "./shellState";

export function BusyOverlay({ overlay }: { overlay: Overlay | null }) {
  if (!overlay) return null;
  return (
    <div
      data-testid="busy-overlay"
      className="fixed inset-0 z-[100] flex items-center justify-center bg-black/40 backdrop-blur-sm"
      onClickCapture={(event) => event.stopPropagation()}
    >
      <div className="flex max-w-md flex-col items-center gap-3 rounded-xl bg-white px-8 py-6 text-center shadow-2xl dark:bg-[#1a1a24]">
        <Loader2 className="h-8 w-8 animate-spin text-amber-500" />
        <div className="text-sm font-semibold">{overlay.title}</div>
        {overlay.description && <div className="text-xs text-slate-500">{overlay.description}</div>}
      </div>
    </div>
  );
}
