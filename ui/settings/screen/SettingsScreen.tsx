// The Settings screen: the runner panel (with mkxp.json) and the editor's own preferences.
import { useEffect, useState } from "react";
import { useTranslation } from "react-i18next";
import type { EngineType } from "../../foundation/model";
import type { SaveHandler } from "../../foundation/session";
import { PreferencesPanel } from "../preferences/PreferencesPanel";
import { CHOSEN, NOT_CHOSEN, SWITCH_BUTTON } from "../kit/switchButtons";
import { MkxpSettingsEditor } from "../runner/MkxpSettingsEditor";
import { RunnerNotice } from "../runner/RunnerNotice";

export type SettingsPanel = "engine" | "preferences";

export interface SettingsScreenProps {
  projectPath: string;
  engineType: EngineType;
  isMkxpAvailable?: boolean;
  onRefreshPlaytestStatus: () => void;
  onDirtyChange: (dirty: boolean) => void;
  onRegisterSave: (save: SaveHandler) => void;
  initialSubTab?: SettingsPanel;
  /** A failed read's or save's error as the user reads it. */
  describeError: (error: unknown) => string;
}

export function SettingsScreen({
  projectPath,
  engineType,
  isMkxpAvailable = false,
  onRefreshPlaytestStatus,
  onDirtyChange,
  onRegisterSave,
  initialSubTab = "preferences",
  describeError,
}: SettingsScreenProps) {
  const { t } = useTranslation();
  const [panel, setPanel] = useState<SettingsPanel>(initialSubTab);

  useEffect(() => setPanel(initialSubTab), [initialSubTab]);

  return (
    <div className="h-full overflow-y-auto p-6" data-testid="settings-screen">
      <div className="mx-auto flex max-w-5xl flex-col gap-5">
        <div className="flex flex-wrap items-end justify-between gap-3">
          <div>
            <h1 className="text-xl font-bold">{t("settings.title")}</h1>
            <p className="text-xs text-slate-500">{t("settings.subtitle")}</p>
          </div>
          <div className="flex gap-1 rounded-lg border border-slate-200 p-1 dark:border-white/10">
            <button
              type="button"
              onClick={() => {
                setPanel("engine");
                onRefreshPlaytestStatus();
              }}
              className={`${SWITCH_BUTTON} ${panel === "engine" ? CHOSEN : NOT_CHOSEN}`}
            >
              {t("settings.tabEngine")}
            </button>
            <button
              type="button"
              onClick={() => setPanel("preferences")}
              className={`${SWITCH_BUTTON} ${panel === "preferences" ? CHOSEN : NOT_CHOSEN}`}
            >
              {t("settings.tabPreferences")}
            </button>
          </div>
        </div>
        <div hidden={panel !== "engine"} className="flex flex-col gap-4">
          {!isMkxpAvailable && <RunnerNotice />}
          <MkxpSettingsEditor
            projectPath={projectPath}
            engineType={engineType}
            hideHeader
            // The runner settings are the screen's one file: their changes and save are the screen's.
            onDirtyChange={onDirtyChange}
            onRegisterSave={onRegisterSave}
            describeError={describeError}
          />
        </div>
        <div hidden={panel !== "preferences"}>
          <PreferencesPanel />
        </div>
      </div>
    </div>
  );
}
