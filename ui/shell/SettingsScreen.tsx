// The Settings screen: the runner panel (with mkxp.json) and the editor's own preferences.
import { useCallback, useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { Download, Moon, Sun } from "lucide-react";
import {
  openExternalUrl,
  PRIMARY_COLOR_OPTIONS,
  Select,
  useTheme,
  type SaveHandler,
  type SavedFiles,
} from "../foundation";
import type { EngineType } from "../foundation";
import { MkxpSettingsEditor } from "./MkxpSettingsEditor";

export const MKXPZ_DOWNLOAD_URL = "https://github.com/mkxp-z/mkxp-z/releases";

export type SettingsPanel = "engine" | "preferences";

export interface SettingsScreenProps {
  projectPath: string;
  engineType: EngineType;
  isMkxpAvailable?: boolean;
  onRefreshPlaytestStatus: () => void;
  onDirtyChange: (dirty: boolean) => void;
  onRegisterSave: (save: SaveHandler) => void;
  initialSubTab?: SettingsPanel;
}

const SWITCH_BUTTON = "flex items-center gap-1.5 rounded-md px-3 py-1.5 text-xs font-semibold";
const CHOSEN = "bg-amber-500 text-white";
const NOT_CHOSEN = "text-slate-600 hover:bg-slate-200 dark:text-slate-300 dark:hover:bg-white/10";

function Card({ title, children }: { title: string; children: React.ReactNode }) {
  return (
    <section className="flex flex-col gap-4 rounded-xl border border-slate-200 bg-white p-5 dark:border-white/10 dark:bg-[#1a1a24]">
      <h3 className="text-sm font-semibold">{title}</h3>
      {children}
    </section>
  );
}

function Row({ title, description, children }: { title: string; description: string; children: React.ReactNode }) {
  return (
    <div className="flex flex-wrap items-center justify-between gap-3">
      <div>
        <div className="text-xs font-semibold">{title}</div>
        <div className="text-[11px] text-slate-500">{description}</div>
      </div>
      <div className="flex gap-1.5">{children}</div>
    </div>
  );
}

function PreferencesPanel() {
  const { t, i18n } = useTranslation();
  const { theme, setTheme, primaryColor, setPrimaryColor } = useTheme();
  const language = i18n.language === "it" ? "it" : "en";
  return (
    <div className="flex flex-col gap-4">
      <Card title={t("settings.appearance")}>
        <Row
          title={t("settings.theme")}
          description={theme === "dark" ? t("settings.themeDark") : t("settings.themeLight")}
        >
          <button
            type="button"
            onClick={() => setTheme("light")}
            className={`${SWITCH_BUTTON} ${theme === "light" ? CHOSEN : NOT_CHOSEN}`}
          >
            <Sun className="h-3.5 w-3.5" />
            {t("settings.themeLight")}
          </button>
          <button
            type="button"
            onClick={() => setTheme("dark")}
            className={`${SWITCH_BUTTON} ${theme === "dark" ? CHOSEN : NOT_CHOSEN}`}
          >
            <Moon className="h-3.5 w-3.5" />
            {t("settings.themeDark")}
          </button>
        </Row>
        <hr className="border-slate-200 dark:border-white/10" />
        <Row title={t("settings.primaryColor")} description={t("settings.primaryColorDescription")}>
          {PRIMARY_COLOR_OPTIONS.map((option) => (
            <button
              key={option.id}
              type="button"
              onClick={() => setPrimaryColor(option.id)}
              className={`${SWITCH_BUTTON} ${primaryColor === option.id ? CHOSEN : NOT_CHOSEN}`}
            >
              <span className={`h-3 w-3 rounded-full ring-1 ring-white/70 ${option.dotClass}`} />
              {t(option.labelKey)}
            </button>
          ))}
        </Row>
      </Card>
      <Card title={t("settings.language")}>
        <Row title={t("settings.language")} description={t("settings.languageDescription")}>
          <Select
            aria-label={t("settings.language")}
            data-testid="language-select"
            value={language}
            onChange={(event) => void i18n.changeLanguage(event.target.value)}
            options={[
              { value: "en", label: t("settings.langEnglish") },
              { value: "it", label: t("settings.langItalian") },
            ]}
          />
        </Row>
      </Card>
    </div>
  );
}

function RunnerNotice() {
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

export function SettingsScreen({
  projectPath,
  engineType,
  isMkxpAvailable = false,
  onRefreshPlaytestStatus,
  onDirtyChange,
  onRegisterSave,
  initialSubTab = "preferences",
}: SettingsScreenProps) {
  const { t } = useTranslation();
  const [panel, setPanel] = useState<SettingsPanel>(initialSubTab);
  const [runnerDirty, setRunnerDirty] = useState(false);
  const runnerSave = useRef<SaveHandler | null>(null);
  const runnerDirtyRef = useRef(false);
  runnerDirtyRef.current = runnerDirty;

  useEffect(() => setPanel(initialSubTab), [initialSubTab]);
  useEffect(() => {
    onDirtyChange(runnerDirty);
  }, [runnerDirty, onDirtyChange]);

  const registerRunnerSave = useCallback((save: SaveHandler) => {
    runnerSave.current = save;
  }, []);
  const save = useCallback(async (): Promise<SavedFiles> => {
    if (!runnerDirtyRef.current || !runnerSave.current) return [];
    return (await runnerSave.current()) ?? undefined;
  }, []);
  useEffect(() => {
    onRegisterSave(save);
  }, [onRegisterSave, save]);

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
            onDirtyChange={setRunnerDirty}
            onRegisterSave={registerRunnerSave}
          />
        </div>
        <div hidden={panel !== "preferences"}>
          <PreferencesPanel />
        </div>
      </div>
    </div>
  );
}
