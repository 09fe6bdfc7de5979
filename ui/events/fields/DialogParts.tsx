// The frame parts the event dialogs share: a header with the close button, a footer, buttons.
import type { ReactNode } from "react";
import { CloseButton } from "../../foundation/controls";

export function DialogHeader({
  title,
  subtitle,
  badge,
  closeLabel,
  onClose,
}: {
  title: ReactNode;
  subtitle?: ReactNode;
  badge?: ReactNode;
  closeLabel: string;
  onClose: () => void;
}) {
  return (
    <header className="flex items-center gap-2 border-b border-slate-200 px-4 py-3 dark:border-white/10">
      {badge}
      <div className="flex-1">
        <h2 className="text-sm font-bold text-slate-800 dark:text-slate-100">{title}</h2>
        {subtitle && <p className="text-xs text-slate-500">{subtitle}</p>}
      </div>
      <CloseButton label={closeLabel} onClose={onClose} />
    </header>
  );
}

export function DialogFooter({ children }: { children: ReactNode }) {
  return (
    <footer className="flex items-center justify-end gap-2 border-t border-slate-200 px-4 py-3 dark:border-white/10">
      {children}
    </footer>
  );
}

export function DialogButton({
  primary = false,
  disabled = false,
  onClick,
  children,
}: {
  primary?: boolean;
  disabled?: boolean;
  onClick: () => void;
  children: ReactNode;
}) {
  const look = primary
    ? "bg-amber-500 font-bold text-white hover:bg-amber-600"
    : "font-semibold text-slate-600 hover:bg-slate-500/10 dark:text-slate-300";
  return (
    <button
      type="button"
      disabled={disabled}
      onClick={onClick}
      className={`rounded-md px-3 py-1.5 text-xs disabled:cursor-not-allowed disabled:opacity-50 ${look}`}
    >
      {children}
    </button>
  );
}

/** A row of tabs; the chosen one is marked selected. */
export function TabBar<T extends string>({
  tabs,
  value,
  onChange,
  className = "",
}: {
  tabs: readonly (readonly [T, ReactNode])[];
  value: T;
  onChange: (id: T) => void;
  className?: string;
}) {
  return (
    <div role="tablist" className={`flex flex-wrap gap-1 ${className}`}>
      {tabs.map(([id, label]) => (
        <button
          key={id}
          type="button"
          role="tab"
          aria-selected={value === id}
          onClick={() => onChange(id)}
          className={`rounded-full px-2.5 py-1 text-[11px] font-semibold whitespace-nowrap ${value === id ? "bg-amber-500/15 text-amber-700 dark:text-amber-300" : "text-slate-500 hover:bg-slate-500/10"}`}
        >
          {label}
        </button>
      ))}
    </div>
  );
}
