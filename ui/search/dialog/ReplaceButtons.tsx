// The replace buttons: Replace All with its count, and Replace on a result; a spinner while a
// replacement runs.
import { Loader2, Replace } from "lucide-react";

export function ReplaceAllButton({
  label,
  replacing,
  disabled = false,
  onClick,
}: {
  label: string;
  replacing: boolean;
  disabled?: boolean;
  onClick: () => void;
}) {
  return (
    <button
      type="button"
      data-testid="replace-all"
      disabled={replacing || disabled}
      onClick={onClick}
      className="flex items-center gap-1.5 rounded-md bg-amber-500 px-3 py-1.5 text-xs font-bold text-white hover:bg-amber-600 disabled:cursor-not-allowed disabled:opacity-50"
    >
      {replacing ? <Loader2 size={12} className="animate-spin" /> : <Replace size={12} />}
      {label}
    </button>
  );
}

export function ReplaceOneButton({
  label,
  disabled,
  onClick,
}: {
  label: string;
  disabled: boolean;
  onClick: () => void;
}) {
  return (
    <button
      type="button"
      data-testid="replace-one"
      disabled={disabled}
      onClick={onClick}
      className="shrink-0 rounded border border-amber-500/40 px-2 py-0.5 text-[11px] font-semibold text-amber-700 hover:bg-amber-500/10 disabled:cursor-not-allowed disabled:opacity-50 dark:text-amber-300"
    >
      {label}
    </button>
  );
}
