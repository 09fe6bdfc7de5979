import { X } from "lucide-react";

/** The cross at the end of a dialog's header. */
export function CloseButton({ label, onClose }: { label: string; onClose: () => void }) {
  return (
    <button
      type="button"
      aria-label={label}
      onClick={onClose}
      className="rounded p-1 text-slate-500 hover:bg-slate-500/10"
    >
      <X size={16} />
    </button>
  );
}
