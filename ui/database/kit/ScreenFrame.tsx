// The frame of the settings screens over System.yaml: title, subtitle and status line, and the
// notice that stands in for the fields while no document is held.
import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { Loader2 } from "lucide-react";
import type { Status } from "../../foundation/session";
import type { LoadState } from "../systemFile/useSystemFile";

const STATUS_COLOURS = {
  success: "text-emerald-600",
  error: "text-red-600 dark:text-red-400",
  info: "text-slate-600 dark:text-slate-300",
} as const;

export function ScreenHeader({
  title,
  subtitle,
  status,
  children,
}: {
  title: string;
  subtitle: string;
  status: Status | null;
  children?: ReactNode;
}) {
  return (
    <header className="flex flex-wrap items-start justify-between gap-3">
      <div>
        <h1 className="text-lg font-bold">{title}</h1>
        <p className="text-xs text-slate-500">{subtitle}</p>
      </div>
      <div className="flex items-center gap-3">
        {status && (
          <span
            role="status"
            data-testid="screen-status"
            className={`text-xs font-semibold ${STATUS_COLOURS[status.type]}`}
          >
            {status.text}
          </span>
        )}
        {children}
      </div>
    </header>
  );
}

/** Says why nothing can be edited, instead of taking edits that would be dropped. */
export function LoadNotice({ load }: { load: LoadState }) {
  const { t } = useTranslation();
  if (load.phase === "ready") return null;
  if (load.phase === "loading") return <Loader2 className="size-4 animate-spin text-slate-400" aria-hidden="true" />;
  return (
    <p
      role="alert"
      data-testid="system-not-loaded"
      className="rounded-lg border border-amber-500/30 bg-amber-500/10 px-3 py-2 text-xs text-amber-700 dark:text-amber-300"
    >
      {t("database.systemNotLoaded", { error: load.error })}
    </p>
  );
}
