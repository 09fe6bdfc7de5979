// The runner settings of mkxp.json on a document session: the read (a late answer dropped), the
// settings as edited key by key, the save the shell calls, and the focus check of the file. A file
// that is there but cannot be read as settings is never written; a missing one is created.
import { useCallback, useEffect, useRef, useState } from "react";
import i18next from "i18next";
import { errorText, isMissingFileError } from "../../foundation/host";
import {
  useDocumentSession,
  useSaveStatus,
  useSessionPlug,
  type SaveHandler,
  type SavedFiles,
  type Status,
} from "../../foundation/session";
import type { EngineType } from "../../foundation/model";
import {
  MKXP_FILE,
  defaultMkxpConfig,
  formatMkxpConfig,
  parseMkxpConfig,
  snapshotOf,
  withoutKey,
  type MkxpConfig,
} from "./mkxpConfig";

export interface MkxpFileOptions {
  projectPath: string;
  engineType: EngineType;
  onDirtyChange?: (dirty: boolean) => void;
  onRegisterSave?: (save: SaveHandler) => void;
  describeError: (error: unknown) => string;
}

export type FileState =
  { kind: "loading" } | { kind: "loaded" } | { kind: "missing" } | { kind: "unreadable"; error: string };

interface RunnerSettings {
  config: MkxpConfig;
  /** The compact text of the file as last read or written, or of the defaults without a file. */
  snapshot: string;
  file: FileState;
}

export interface MkxpFile {
  config: MkxpConfig;
  file: FileState;
  status: Status | null;
  /** Changes one key; every other key stays in its place. */
  setKey: (key: string, value: unknown) => void;
}

const ignore = () => {};

const writable = (file: FileState) => file.kind === "loaded" || file.kind === "missing";

function defaultsOf(engineType: EngineType, file: FileState): RunnerSettings {
  const config = defaultMkxpConfig(engineType);
  return { config, snapshot: snapshotOf(config), file };
}

export function useMkxpFile(options: MkxpFileOptions): MkxpFile {
  const { projectPath, engineType } = options;
  const { session } = useDocumentSession(projectPath, options.onDirtyChange ?? ignore);
  const latest = useRef(options);
  latest.current = options;
  const { status, write } = useSaveStatus(session, {
    savedText: () => i18next.t("settings.saved"),
    failedText: (error) => i18next.t("settings.failedToSave", { error: options.describeError(error) }),
  });
  // The settings as they are now, for the callbacks; the state draws them.
  const settings = useRef<RunnerSettings>({ ...defaultsOf(engineType, { kind: "loading" }), snapshot: "" });
  const [shown, setShownState] = useState(settings.current);
  const setShown = useCallback((next: RunnerSettings) => {
    settings.current = next;
    setShownState(next);
  }, []);

  const showText = useCallback(
    (text: string) => {
      session.markClean();
      try {
        const config = parseMkxpConfig(text);
        setShown({ config, snapshot: snapshotOf(config), file: { kind: "loaded" } });
      } catch (error) {
        console.error("Failed to parse mkxp.json:", error);
        setShown({ ...settings.current, file: { kind: "unreadable", error: errorText(error) } });
      }
    },
    [session, setShown],
  );

  const load = useCallback(
    (isCurrent: () => boolean) => {
      session.markClean();
      setShown(defaultsOf(latest.current.engineType, { kind: "loading" }));
      session.read(MKXP_FILE).then(
        (text) => isCurrent() && showText(text),
        (error) => {
          if (!isCurrent()) return;
          console.error("No mkxp.json found:", error);
          const file: FileState = isMissingFileError(error)
            ? { kind: "missing" }
            : { kind: "unreadable", error: latest.current.describeError(error) };
          setShown({ ...settings.current, file });
        },
      );
    },
    [session, showText, setShown],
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
    const { file } = settings.current;
    if (file.kind === "loaded") return;
    session.markClean();
    setShown(defaultsOf(engineType, file));
  }, [engineType, session, setShown]);

  const setKey = useCallback(
    (key: string, value: unknown) => {
      const now = settings.current;
      const config = { ...now.config, [key]: value };
      setShown({ ...now, config });
      if (writable(now.file)) session.editedTo(snapshotOf(config) === now.snapshot);
    },
    [session, setShown],
  );

  const save = async (): Promise<SavedFiles> => {
    const { config, snapshot, file } = settings.current;
    if (!writable(file) || snapshotOf(config) === snapshot) return [];
    // A new file gets the settings as shown; the script-engine version is only shown here.
    const written = file.kind === "missing" ? withoutKey(config, "rgssVersion") : config;
    const files = await write(
      MKXP_FILE,
      () => formatMkxpConfig(written),
      async () => load(() => true),
    );
    if (!files?.length) return files;
    // A change made while the file was written stays, unsaved.
    const now = settings.current.config;
    const kept = now === config ? written : file.kind === "missing" ? withoutKey(now, "rgssVersion") : now;
    setShown({ config: kept, snapshot: snapshotOf(written), file: { kind: "loaded" } });
    return files;
  };

  useSessionPlug(session, {
    onRegisterSave: options.onRegisterSave ?? ignore,
    save,
    // When the window regains focus: a mkxp.json changed outside is shown, or with edits the user
    // is asked which text wins.
    watched: shown.file.kind === "loaded" ? { file: MKXP_FILE, reload: showText } : null,
  });

  return { config: shown.config, file: shown.file, status, setKey };
}
