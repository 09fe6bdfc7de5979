// The notice shown while no mkxp-z runner was found, with the address of its builds.
import { useTranslation } from "react-i18next";
import { Download } from "lucide-react";
import { openExternalUrl } from "../../foundation/host";

const MKXPZ_DOWNLOAD_URL = "https://github.com/mkxp-z/mkxp-z/releases";

export function RunnerNotice() {
  const { t } = useTranslation();
  return (
    <div data-testid="mkxp-missing" className="rounded-xl border border-amber-500/30 bg-amber-500/10 p-4">
      <h3 className="text-sm font-semibold">{t("settings.mkxpNotAvailableTitle")}</h3>
      <p className="mt-1 text-xs text-slate-600 dark:text-slate-300">{t("settings.mkxpNotAvailableDescription")}</p>
      <a
        href={MKXPZ_DOWNLOAD_URL}
        onClick={(event) => {
          event.preventDefault();
          void openExternalUrl(MKXPZ_DOWNLOAD_URL);
        }}
        className="mt-3 inline-flex items-center gap-1.5 rounded-md bg-amber-500 px-3 py-1.5 text-xs font-semibold text-white hover:bg-amber-600"
      >
        <Download className="h-3.5 w-3.5" />
        {t("settings.mkxpDownloadButton")}
      </a>
    </div>
  );
}
