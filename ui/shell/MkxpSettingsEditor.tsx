// Edits the few runner settings of mkxp.json and keeps every other key of the file; a project
// without the file gets one when the settings are saved.
import { useCallback, useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { AlertTriangle, CheckCircle2 } from "lucide-react";
import {
  isMissingFileError,
  readWatchedFile,
  Select,
  Toggle,
  watchFile,
  writeWatchedFile,
  type SaveHandler,
  type SavedFiles,
} from "../foundation";
import type { EngineType } from "../foundation";
import {
  MKXP_FILE,
  defaultMkxpConfig,
  formatMkxpConfig,
  parseMkxpConfig,
  shownRgssVersion,
  shownScaling,
  snapshotOf,
  withoutKey,
  type MkxpConfig,
} from "./mkxpConfig";
import { hostErrorText } from "./hostAnswers";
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

type FileState =
  | { kind: "loading" }
  | { kind: "loaded" }
  | { kind: "missing" }
  /** A file that is there but cannot be read as settings is never written from here. */
  | { kind: "unreadable"; error: string };

export function MkxpSettingsEditor({
  projectPath,
  engineType,
  onDirtyChange,
  onRegisterSave,
  hideHeader = false,
}: MkxpSettingsEditorProps) {
  const { t } = useTranslation();
  const [config, setConfig] = useState<MkxpConfig>(() => defaultMkxpConfig(engineType));
  // The compact text of the file as last read or written, or of the defaults without a file.
  const [snapshot, setSnapshot] = useState("");
  const [file, setFile] = useState<FileState>({ kind: "loading" });
  const [status, setStatus] = useState<string | null>(null);
  const statusTimer = useRef<number | undefined>(undefined);
  const latest = useRef({ config, snapshot, file, engineType });
  latest.current = { config, snapshot, file, engineType };

  const writable = file.kind === "loaded" || file.kind === "missing";
  const dirty = writable && snapshotOf(config) !== snapshot;

  const showText = useCallback((text: string) => {
    try {
      const parsed = parseMkxpConfig(text);
      setConfig(parsed);
      setSnapshot(snapshotOf(parsed));
      setFile({ kind: "loaded" });
    } catch (error) {
      console.error("Failed to parse mkxp.json:", error);
      setFile({ kind: "unreadable", error: errorText(error) });
    }
  }, []);

  const load = useCallback(
    (isCurrent: () => boolean) => {
      const defaults = defaultMkxpConfig(latest.current.engineType);
      setConfig(defaults);
      setSnapshot(snapshotOf(defaults));
      setFile({ kind: "loading" });
      readWatchedFile(projectPath, MKXP_FILE).then(
        (text) => isCurrent() && showText(text),
        (error) => {
          if (!isCurrent()) return;
          console.error("No mkxp.json found:", error);
          setFile(
            isMissingFileError(error) ? { kind: "missing" } : { kind: "unreadable", error: hostErrorText(error) },
          );
        },
      );
    },
    [projectPath, showText],
  );

  useEffect(() => {
    let current = true;
    load(() => current);
    return () => {
      current = false;
    };
  }, [load]);

  // Without a file the defaults follow the engine, which may be known only after the first read.
  useEffect(() => {
    if (latest.current.file.kind === "loaded") return;
    const defaults = defaultMkxpConfig(engineType);
    setConfig(defaults);
    setSnapshot(snapshotOf(defaults));
  }, [engineType]);

  useEffect(() => {
    onDirtyChange?.(dirty);
  }, [dirty, onDirtyChange]);
  useEffect(() => () => window.clearTimeout(statusTimer.current), []);

  const save = useCallback(async (): Promise<SavedFiles> => {
    const { config: current, snapshot: saved, file: state } = latest.current;
    if (!(state.kind === "loaded" || state.kind === "missing") || snapshotOf(current) === saved) return [];
    // A new file gets the settings as shown; the script-engine version is only shown here.
    const written = state.kind === "missing" ? withoutKey(current, "rgssVersion") : current;
    try {
      if ((await writeWatchedFile(projectPath, MKXP_FILE, formatMkxpConfig(written))) === "kept") {
        load(() => true);
        return [];
      }
    } catch (error) {
      window.clearTimeout(statusTimer.current);
      setStatus(t("settings.failedToSave", { error: hostErrorText(error) }));
      throw error;
    }
    setConfig(written);
    setSnapshot(snapshotOf(written));
    setFile({ kind: "loaded" });
    window.clearTimeout(statusTimer.current);
    setStatus(t("settings.saved"));
    statusTimer.current = window.setTimeout(() => setStatus(null), SAVED_STATUS_MS);
    return [MKXP_FILE];
  }, [projectPath, load, t]);

  useEffect(() => {
    onRegisterSave?.(save);
  }, [onRegisterSave, save]);

  const watched = file.kind === "loaded";
  useEffect(() => {
    if (!watched) return;
    return watchFile(projectPath, MKXP_FILE, {
      hasEdits: () => snapshotOf(latest.current.config) !== latest.current.snapshot,
      reload: showText,
      overwrite: save,
    });
  }, [projectPath, watched, showText, save]);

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
