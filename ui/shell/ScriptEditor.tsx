// The Scripts screen: the list of script files beside a Ruby code editor for the selected one.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { Check, Copy, Eye, EyeOff, FileCode2, Loader2 } from "lucide-react";
import {
  SearchField,
  readWatchedFile,
  useListKeyboardNav,
  useTheme,
  watchFile,
  writeWatchedFile,
  type EditingScreenProps,
  type SavedFiles,
} from "../foundation";
import type { ScriptFileEntry } from "../foundation";
import { CodeEditor } from "./CodeEditor";
import { hostErrorText } from "./hostAnswers";
import { errorText } from "./timing";

const SAVED_STATUS_MS = 2500;
const COPIED_MS = 2000;

export interface ScriptEditorProps extends Pick<
  EditingScreenProps,
  "projectPath" | "onDirtyChange" | "onRegisterSave"
> {
  scripts: ScriptFileEntry[];
}

export function defaultScript(scripts: readonly ScriptFileEntry[]): string | null {
  return (scripts.find((entry) => !entry.is_empty) ?? scripts[0])?.filename ?? null;
}

export function visibleScripts(
  scripts: readonly ScriptFileEntry[],
  hideSeparators: boolean,
  filter: string,
): ScriptFileEntry[] {
  const needle = filter.toLowerCase();
  return scripts.filter(
    (entry) => !(hideSeparators && entry.is_empty) && (needle === "" || entry.filename.toLowerCase().includes(needle)),
  );
}

export function scriptTitle(filename: string): string {
  return filename.replace(".rb", "");
}

interface Status {
  text: string;
  error: boolean;
}

/** The text shown in the editor and the file it belongs to; a failed read belongs to no file. */
interface Loaded {
  file: string | null;
  text: string;
  savedText: string;
  /** Counts reads, so that every read hands the code editor a new document. */
  read: number;
}

const NOTHING_LOADED: Loaded = { file: null, text: "", savedText: "", read: 0 };

export function ScriptEditor({ projectPath, scripts, onDirtyChange, onRegisterSave }: ScriptEditorProps) {
  const { t } = useTranslation();
  const { theme } = useTheme();
  const [selected, setSelected] = useState<string | null>(() => defaultScript(scripts));
  const [loaded, setLoaded] = useState<Loaded>(NOTHING_LOADED);
  const [loading, setLoading] = useState(false);
  const [filter, setFilter] = useState("");
  const [hideSeparators, setHideSeparators] = useState(true);
  const [status, setStatus] = useState<Status | null>(null);
  const [copied, setCopied] = useState(false);
  const statusTimer = useRef<number | undefined>(undefined);

  const dirty = loaded.file !== null && loaded.text !== loaded.savedText;
  const latest = useRef({ loaded, loading, dirty });
  latest.current = { loaded, loading, dirty };

  useEffect(() => {
    if (selected === null || !scripts.some((entry) => entry.filename === selected)) setSelected(defaultScript(scripts));
  }, [scripts, selected]);

  useEffect(() => {
    if (selected === null) return;
    let current = true;
    setLoading(true);
    setStatus(null);
    readWatchedFile(projectPath, `Scripts/${selected}`).then(
      (text) => {
        if (!current) return;
        setLoaded((prev) => ({ file: selected, text, savedText: text, read: prev.read + 1 }));
        setLoading(false);
      },
      (error) => {
        if (!current) return;
        setLoaded((prev) => ({ ...NOTHING_LOADED, read: prev.read + 1 }));
        setStatus({ text: t("scripts.failedToRead", { error: errorText(error) }), error: true });
        setLoading(false);
      },
    );
    return () => {
      current = false;
    };
    // Only a new project or file starts a read; a language change does not.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [projectPath, selected]);

  useEffect(() => {
    onDirtyChange(dirty);
  }, [dirty, onDirtyChange]);
  useEffect(() => () => window.clearTimeout(statusTimer.current), []);

  const showStatus = useCallback((next: Status, ms?: number) => {
    window.clearTimeout(statusTimer.current);
    setStatus(next);
    if (ms !== undefined) statusTimer.current = window.setTimeout(() => setStatus(null), ms);
  }, []);

  /** Shows the file as it is on disk now, in place of the edits. */
  const showDiskText = useCallback((file: string, text: string) => {
    setLoaded((prev) => (prev.file === file ? { file, text, savedText: text, read: prev.read + 1 } : prev));
  }, []);

  // Writes the text to the file it was read from, never to another one.
  const saveText = useCallback(
    async (text?: string): Promise<SavedFiles> => {
      const { loaded: shown, loading: busy } = latest.current;
      if (shown.file === null || busy) return [];
      const file = shown.file;
      const path = `Scripts/${file}`;
      const content = text ?? shown.text;
      try {
        if ((await writeWatchedFile(projectPath, path, content)) === "kept") {
          // The user kept what another program wrote: show that instead.
          showDiskText(file, await readWatchedFile(projectPath, path));
          showStatus({ text: t("scripts.reloaded"), error: false }, SAVED_STATUS_MS);
          return [];
        }
      } catch (error) {
        showStatus({ text: t("scripts.failedToSave", { error: hostErrorText(error) }), error: true });
        throw error;
      }
      setLoaded((prev) => (prev.file === file ? { ...prev, savedText: content } : prev));
      showStatus({ text: t("scripts.saved"), error: false }, SAVED_STATUS_MS);
      return [path];
    },
    [projectPath, showDiskText, showStatus, t],
  );

  // When the window regains focus, a script changed by another program is shown again, or
  // (with edits) the user is asked which text wins.
  const watchedFile = loaded.file;
  useEffect(() => {
    if (watchedFile === null) return;
    return watchFile(projectPath, `Scripts/${watchedFile}`, {
      hasEdits: () => latest.current.dirty,
      reload: (text) => showDiskText(watchedFile, text),
      overwrite: () => saveText(),
    });
  }, [projectPath, watchedFile, saveText, showDiskText]);

  useEffect(() => {
    onRegisterSave(() => saveText());
  }, [onRegisterSave, saveText]);

  const visible = useMemo(() => visibleScripts(scripts, hideSeparators, filter), [scripts, hideSeparators, filter]);
  const separatorCount = scripts.filter((entry) => entry.is_empty).length;

  const choose = async (filename: string) => {
    if (filename === selected) return;
    if (dirty) {
      try {
        await saveText();
      } catch {
        return;
      }
    }
    setSelected(filename);
  };

  const nav = useListKeyboardNav<ScriptFileEntry, HTMLUListElement, HTMLLIElement>({
    items: visible,
    selectedIndex: visible.findIndex((entry) => entry.filename === selected),
    onSelect: (entry) => void choose(entry.filename),
    autoFocus: true,
    focusKey: "scripts",
  });

  const copy = async () => {
    try {
      await navigator.clipboard.writeText(loaded.text);
      setCopied(true);
      window.setTimeout(() => setCopied(false), COPIED_MS);
    } catch (error) {
      console.error("Failed to copy script:", error);
    }
  };

  return (
    <div className="flex h-full min-h-0" data-testid="script-editor">
      <aside className="flex w-72 shrink-0 flex-col border-r border-slate-200 dark:border-white/10">
        <div className="flex items-center gap-1.5 border-b border-slate-200 p-2 dark:border-white/10">
          <SearchField
            inputSize="sm"
            className="min-w-0 flex-1"
            value={filter}
            onChange={setFilter}
            onKeyDown={nav.handleSearchKeyDown}
            placeholder={t("scripts.filterPlaceholder")}
          />
          {separatorCount > 0 && (
            <button
              type="button"
              data-testid="separator-toggle"
              onClick={() => setHideSeparators((hide) => !hide)}
              title={
                hideSeparators
                  ? t("scripts.showSeparatorsTooltip", { count: separatorCount })
                  : t("scripts.hideSeparatorsTooltip")
              }
              className="rounded p-1.5 text-slate-500 hover:bg-slate-200 dark:hover:bg-white/10"
            >
              {hideSeparators ? <EyeOff className="h-4 w-4" /> : <Eye className="h-4 w-4" />}
            </button>
          )}
        </div>
        <ul
          ref={nav.containerRef}
          tabIndex={0}
          onKeyDown={nav.handleKeyDown}
          role="listbox"
          className="min-h-0 flex-1 overflow-y-auto py-1 focus:outline-none"
        >
          {visible.map((entry, index) => {
            const active = entry.filename === selected;
            return (
              <li
                key={entry.filename}
                ref={active ? nav.activeItemRef : undefined}
                role="option"
                aria-selected={active}
                onClick={() => {
                  void choose(entry.filename);
                  nav.focusList();
                }}
                className={`relative flex cursor-pointer items-center gap-2 px-3 py-1.5 text-xs ${
                  active
                    ? "bg-amber-500/15 text-amber-700 dark:text-amber-300"
                    : "hover:bg-slate-100 dark:hover:bg-white/5"
                } ${entry.is_empty ? "italic opacity-60" : ""}`}
              >
                {active && <span className="absolute inset-y-0 left-0 w-0.5 bg-amber-500" />}
                <FileCode2 className="h-3.5 w-3.5 shrink-0" />
                <span className="min-w-0 flex-1 truncate">{scriptTitle(entry.filename)}</span>
                {entry.is_empty ? (
                  <span className="rounded bg-slate-200 px-1 text-[9px] dark:bg-white/10">
                    {t("scripts.separatorBadge")}
                  </span>
                ) : (
                  <span className="font-mono text-[10px] text-slate-400">#{index + 1}</span>
                )}
              </li>
            );
          })}
        </ul>
      </aside>
      <section className="flex min-w-0 flex-1 flex-col">
        <div className="flex h-10 shrink-0 items-center gap-2 border-b border-slate-200 px-3 text-xs dark:border-white/10">
          <span className="text-slate-500">{t("scripts.scriptsBreadcrumb")}</span>
          <span className="text-slate-400"> / </span>
          <span className="truncate font-bold">{selected ?? ""}</span>
          {dirty && (
            <span
              data-testid="modified-badge"
              className="rounded bg-amber-500/15 px-1.5 py-0.5 text-[10px] text-amber-600"
            >
              {t("scripts.modifiedBadge")}
            </span>
          )}
          <span className="flex-1" />
          {status && (
            <span data-testid="script-status" className={status.error ? "text-rose-500" : "text-emerald-500"}>
              {status.text}
            </span>
          )}
          <button
            type="button"
            onClick={copy}
            title={t("scripts.copyTooltip")}
            className="flex items-center gap-1 rounded px-2 py-1 hover:bg-slate-200 dark:hover:bg-white/10"
          >
            {copied ? <Check className="h-3.5 w-3.5" /> : <Copy className="h-3.5 w-3.5" />}
            {copied ? t("scripts.copied") : t("scripts.copy")}
          </button>
        </div>
        <div className="min-h-0 flex-1">
          {loading ? (
            <div className="flex h-full items-center justify-center gap-2 text-xs text-slate-500">
              <Loader2 className="h-4 w-4 animate-spin" />
              {t("scripts.loading")}
            </div>
          ) : (
            <CodeEditor
              documentKey={`${loaded.file ?? ""}#${loaded.read}`}
              value={loaded.text}
              onChange={(text) => setLoaded((prev) => (prev.file === null ? prev : { ...prev, text }))}
              onSave={(text) => saveText(text).catch(() => undefined)}
              dark={theme === "dark"}
              readOnly={loaded.file === null}
            />
          )}
        </div>
      </section>
    </div>
  );
}
