// The frame parts the event dialogs share: a header with the close button, a filter box, a footer,
// buttons.
import type { KeyboardEvent, ReactNode, Ref } from "react";
import { CloseButton } from "../../foundation";
import { Search, X } from "lucide-react";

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

/** A dialog's filter box, with a button that clears it once something is typed. */
export function FilterBox({
  inputRef,
  value,
  placeholder,
  clearLabel,
  onChange,
  onKeyDown,
}: {
  inputRef: Ref<HTMLInputElement>;
  value: string;
  placeholder: string;
  clearLabel: string;
  onChange: (text: string) => void;
  onKeyDown: (event: KeyboardEvent<HTMLInputElement>) => void;
}) {
  return (
    <div className="relative">
      <Search size={14} className="pointer-events-none absolute top-2.5 left-2.5 text-slate-400" />
      <input
        ref={inputRef}
        value={value}
        onChange={(event) => onChange(event.target.value)}
        onKeyDown={onKeyDown}
        placeholder={placeholder}
        className="h-9 w-full rounded-md border border-slate-300 bg-white pr-8 pl-8 text-xs text-slate-800 outline-none focus:border-amber-500 dark:border-white/10 dark:bg-white/5 dark:text-slate-100"
      />
      {value !== "" && (
        <button
          type="button"
          title={clearLabel}
          aria-label={clearLabel}
          onClick={() => onChange("")}
          className="absolute top-2 right-2 rounded p-0.5 text-slate-400 hover:text-slate-600"
        >
          <X size={14} />
        </button>
      )}
    </div>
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
