// Edits the few runner settings of an existing mkxp.json and keeps every other key of the file.
import { useCallback, useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { CheckCircle2 } from "lucide-react";
import { readProjectFile, Select, Toggle, writeProjectFile } from "../foundation";
import type { EngineType } from "../foundation";
import {
  MKXP_FILE,
  defaultMkxpConfig,
  formatMkxpConfig,
  parseMkxpConfig,
  shownRgssVersion,
  shownScaling,
  snapshotOf,
  type MkxpConfig,
} from "./mkxpConfig";
import type { SaveHandler, SavedFiles } from "./shellTypes";
import { errorText } from "./timing";

const SAVED_STATUS_MS = 3000;

export interface MkxpSettingsEditorProps {
  projectPath: string;
  engineType: EngineType;
  onDirtyChange?: (dirty: boolean) => void;
  onRegisterSave?: (save: SaveHandler) => void;
  hideHeader?: boolean;
}

function Card({ title, children }: { title: string; children: React.ReactNode }) {
  return (
    <section className="flex flex-col gap-3 rounded-xl border border-slate-200 bg-white p-4 dark:border-white/10 dark:bg-[#1a1a24]">
      <h3 className="text-sm font-semibold">{title}</h3>
      {children}
    </section>
  );
}

export function MkxpSettingsEditor({
  projectPath,
  engineType,
  onDirtyChange,
  onRegisterSave,
  hideHeader = false,
}: MkxpSettingsEditorProps) {
  const { t } = useTranslation();
  const [config, setConfig] = useState<MkxpConfig>(() => defaultMkxpConfig(engineType));
  // The compact text of the file as last read or written; empty while no file was read.
  const [snapshot, setSnapshot] = useState("");
  const [status, setStatus] = useState<string | null>(null);
  const statusTimer = useRef<number | undefined>(undefined);
  const latest = useRef({ config, snapshot });
  latest.current = { config, snapshot };

  const dirty = snapshot !== "" && snapshotOf(config) !== snapshot;

  useEffect(() => {
    let current = true;
    setSnapshot("");
    setConfig(defaultMkxpConfig(engineType));
    readProjectFile(projectPath, MKXP_FILE).then(
      (text) => {
        if (!current) return;
        try {
          const parsed = parseMkxpConfig(text);
          setConfig(parsed);
          setSnapshot(snapshotOf(parsed));
        } catch (error) {
          console.error("Failed to parse mkxp.json:", error);
        }
      },
      (error) => current && console.error("No mkxp.json found:", error),
    );
    return () => {
      current = false;
    };
    // The file is read again only for another project.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [projectPath]);

  // Without a file the defaults follow the engine, which may be known only after the first read.
  useEffect(() => {
    if (latest.current.snapshot === "") setConfig(defaultMkxpConfig(engineType));
  }, [engineType]);

  useEffect(() => {
    onDirtyChange?.(dirty);
  }, [dirty, onDirtyChange]);
  useEffect(() => () => window.clearTimeout(statusTimer.current), []);

  const save = useCallback(async (): Promise<SavedFiles> => {
    const { config: current, snapshot: saved } = latest.current;
    // Without a file that was read, nothing is written.
    if (saved === "") return [];
    try {
      await writeProjectFile(projectPath, MKXP_FILE, formatMkxpConfig(current));
    } catch (error) {
      window.clearTimeout(statusTimer.current);
      setStatus(t("settings.failedToSave", { error: errorText(error) }));
      throw error;
    }
    setSnapshot(snapshotOf(current));
    window.clearTimeout(statusTimer.current);
    setStatus(t("settings.saved"));
    statusTimer.current = window.setTimeout(() => setStatus(null), SAVED_STATUS_MS);
    return [MKXP_FILE];
  }, [projectPath, t]);

  useEffect(() => {
    onRegisterSave?.(save);
  }, [onRegisterSave, save]);

  const setKey = (key: string, value: unknown) => setConfig((prev) => ({ ...prev, [key]: value }));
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
              {status}
            </p>
          )}
        </div>
      )}
      <div className="grid gap-4 lg:grid-cols-2">
        <Card title={t("settings.graphicsDisplay")}>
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
        <Card title={t("settings.engineKeybindings")}>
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
