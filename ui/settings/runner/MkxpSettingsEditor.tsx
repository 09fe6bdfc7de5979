// Edits the few runner settings of mkxp.json and keeps every other key of the file; a project
// without the file gets one when the settings are saved.
import { useTranslation } from "react-i18next";
import { AlertTriangle, CheckCircle2 } from "lucide-react";
import { Select, Toggle } from "../../foundation/controls";
import type { EngineType } from "../../foundation/model";
import type { SaveHandler } from "../../foundation/session";
import { Card } from "../kit/Card";
import { shownRgssVersion, shownScaling } from "./mkxpConfig";
import { useMkxpFile } from "./useMkxpFile";

export interface MkxpSettingsEditorProps {
  projectPath: string;
  engineType: EngineType;
  onDirtyChange?: (dirty: boolean) => void;
  onRegisterSave?: (save: SaveHandler) => void;
  hideHeader?: boolean;
  /** A failed read's or save's error as the user reads it. */
  describeError: (error: unknown) => string;
}

export function MkxpSettingsEditor({ hideHeader = false, ...options }: MkxpSettingsEditorProps) {
  const { t } = useTranslation();
  const { engineType } = options;
  const { config, file, status, setKey } = useMkxpFile(options);
  const checkbox = (key: string, labelKey: string) => (
    <Toggle checked={config[key] === true} onChange={(checked) => setKey(key, checked)} title={t(labelKey)} />
  );

  return (
    <div className="flex flex-col gap-4" data-testid="mkxp-settings">
      {!hideHeader && (
        <div>
          <h2 className="text-lg font-semibold">{t("settings.mkxpTitle")}</h2>
          <p className="text-xs text-slate-500">{t("settings.mkxpSubtitle")}</p>
          {status && (
            <p className="mt-1 flex items-center gap-1 text-xs text-emerald-500">
              <CheckCircle2 className="h-3.5 w-3.5" />
              {status.text}
            </p>
          )}
        </div>
      )}
      {file.kind === "unreadable" && (
        <p
          data-testid="mkxp-unreadable"
          className="flex items-start gap-1.5 rounded-lg bg-amber-500/10 px-3 py-2 text-xs text-amber-700 dark:text-amber-300"
        >
          <AlertTriangle className="mt-px h-3.5 w-3.5 shrink-0" />
          {t("settings.mkxpUnreadable", { error: file.error })}
        </p>
      )}
      <div className="grid gap-4 lg:grid-cols-2">
        <Card room="compact" title={t("settings.graphicsDisplay")}>
          {checkbox("fullscreen", "settings.fullscreenOnLaunch")}
          {checkbox("fixedAspectRatio", "settings.fixedAspectRatio")}
          <Select
            label={t("settings.scalingFilter")}
            value={shownScaling(config)}
            onChange={(event) => setKey("smoothScaling", Number(event.target.value))}
            options={[
              { value: 0, label: t("settings.filterNearest") },
              { value: 1, label: t("settings.filterBilinear") },
              { value: 2, label: t("settings.filterSmooth") },
            ]}
          />
        </Card>
        <Card room="compact" title={t("settings.engineKeybindings")}>
          <div className="flex items-center justify-between text-xs">
            <span className="font-semibold">{t("settings.rgssVersion")}</span>
            <span data-testid="rgss-version" className="rounded bg-slate-100 px-2 py-1 font-mono dark:bg-white/10">
              {t("settings.rgssLabel", { version: shownRgssVersion(config, engineType) })}
            </span>
          </div>
          {checkbox("enableSettings", "settings.enableSettingsMenu")}
          {checkbox("enableReset", "settings.enableF12Reset")}
        </Card>
      </div>
    </div>
  );
}
