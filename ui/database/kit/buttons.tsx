// The small buttons that add and remove entries of the lists on the forms and settings screens.
import type { ReactNode } from "react";
import { Plus, Trash2 } from "lucide-react";

export function AddButton({
  onClick,
  children,
  testId,
}: {
  onClick: () => void;
  children: ReactNode;
  testId?: string;
}) {
  return (
    <button
      type="button"
      onClick={onClick}
      data-testid={testId}
      className="inline-flex items-center gap-1 rounded-md border border-slate-300 px-2.5 py-1 text-xs font-semibold text-slate-700 hover:border-amber-500 hover:text-amber-600 dark:border-white/10 dark:text-slate-200"
    >
      <Plus className="size-3.5" aria-hidden="true" />
      {children}
    </button>
  );
}

export function RemoveButton({ onClick, title, testId }: { onClick: () => void; title: string; testId?: string }) {
  return (
    <button
      type="button"
      onClick={onClick}
      title={title}
      aria-label={title}
      data-testid={testId}
      className="rounded-md p-1.5 text-slate-400 hover:bg-red-500/10 hover:text-red-600"
    >
      <Trash2 className="size-3.5" aria-hidden="true" />
    </button>
  );
}
