// The one-line notice that the engine's data changed outside the editor.
import { useTranslation } from "react-i18next";
import { AlertTriangle, Loader2 } from "lucide-react";

export interface SyncBannerProps {
  newerFile?: string;
  busy: boolean;
  unpacking: boolean;
  onUnpack: () => void;
  onDismiss: () => void;
}

export function SyncBanner({ newerFile, busy, unpacking, onUnpack, onDismiss }: SyncBannerProps) {
  const { t } = useTranslation();
  const file = newerFile ?? t("sync.defaultDataFile");
  return (
    <div
      data-testid="sync-banner"
      className="flex shrink-0 items-center gap-3 border-b border-amber-500/30 bg-amber-500/10 px-4 py-1.5 text-xs text-amber-800 dark:text-amber-200"
    >
      <AlertTriangle className="h-4 w-4 shrink-0 text-amber-500" />
      <span className="min-w-0 flex-1 truncate">{t("sync.externalChangesDetected", { file })}</span>
      <button
        type="button"
        onClick={onUnpack}
        disabled={busy || unpacking}
        className="flex items-center gap-1.5 rounded bg-amber-500 px-2.5 py-1 font-semibold text-white hover:bg-amber-600 disabled:opacity-50"
      >
        {unpacking && <Loader2 className="h-3 w-3 animate-spin" />}
        {t("sync.unpackChangesButton")}
      </button>
      <button
        type="button"
        onClick={onDismiss}
        title={t("sync.dismissTooltip")}
        className="rounded px-2.5 py-1 hover:bg-amber-500/20"
      >
        {t("sync.dismissButton")}
      </button>
    </div>
  );
}
