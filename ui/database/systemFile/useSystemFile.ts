// The session of a screen over System.yaml: loading (a late answer dropped), edits in place with
// the unsaved flag, and the save the shell calls. A save writes the text taken when it starts, so
// the flag is cleared only when no edit came in the meantime; each edit is reported to the shell
// as it happens, so that an edit made during a save stays unsaved there too. A System.yaml another
// program changed is written over only when the user says so; otherwise it is shown instead.
import { useCallback, useEffect, useRef, useState } from "react";
import i18next from "i18next";
import {
  errorText,
  readWatchedFile,
  stringifyYamlMappingDocument,
  watchFile,
  writeWatchedFile,
  type EngineType,
  type PlainRecord,
  type SaveHandler,
  type SavedFiles,
} from "../../foundation";
import { inFileTurn } from "../switches/fileQueue";
import { SYSTEM_PATH } from "../switches/nameOperations";
import { SystemDocument, readSystemText } from "./systemDocument";

export const STATUS_MS = 3000;

export interface Status {
  type: "success" | "error" | "info";
  text: string;
}

export interface SystemFileOptions {
  projectPath: string;
  engineType: EngineType;
  onDirtyChange: (dirty: boolean) => void;
  onRegisterSave: (save: SaveHandler) => void;
  /** Console prefix of a parse failure. */
  parseFailure: string;
  savedText: () => string;
  failedText: (error: string) => string;
}

export type LoadState = { phase: "loading" } | { phase: "ready" } | { phase: "failed"; error: string };

export interface SystemFile {
  load: LoadState;
  /** The plain values (empty until loaded). */
  plain: PlainRecord;
  /** Runs an edit on the document; nothing without one. */
  edit: (change: (system: SystemDocument) => void) => void;
  dirty: boolean;
  status: Status | null;
}

export function useSystemFile(options: SystemFileOptions): SystemFile {
  const { projectPath, engineType, onDirtyChange, onRegisterSave } = options;
  const [load, setLoad] = useState<LoadState>({ phase: "loading" });
  const [plain, setPlain] = useState<PlainRecord>({});
  const [dirty, setDirty] = useState(false);
  const [status, setStatus] = useState<Status | null>(null);
  const system = useRef<SystemDocument | null>(null);
  const edits = useRef(0);
  const dirtyRef = useRef(false);
  const texts = useRef(options);
  texts.current = options;

  const markDirty = useCallback((next: boolean) => {
    dirtyRef.current = next;
    setDirty(next);
  }, []);

  /** Shows System.yaml's text in place of what was shown (edits included). */
  const show = useCallback(
    (text: string) => {
      markDirty(false);
      const read = readSystemText(text);
      if ("error" in read) {
        console.error(texts.current.parseFailure, read.error);
        system.current = null;
        setPlain({});
        setLoad({ phase: "failed", error: read.error });
        return;
      }
      system.current = new SystemDocument(read.doc, read.plain, engineType);
      setPlain(read.plain);
      setLoad({ phase: "ready" });
    },
    [engineType, markDirty],
  );

  useEffect(() => {
    system.current = null;
    setPlain({});
    markDirty(false);
    if (!projectPath) {
      setLoad({ phase: "failed", error: "" });
      return;
    }
    setLoad({ phase: "loading" });
    let live = true;
    inFileTurn(projectPath, SYSTEM_PATH, () => readWatchedFile(projectPath, SYSTEM_PATH)).then(
      (text) => {
        if (live) show(text);
      },
      (error) => {
        if (!live) return;
        console.error("No System.yaml found:", error);
        setLoad({ phase: "failed", error: errorText(error) });
      },
    );
    return () => {
      live = false;
    };
  }, [projectPath, markDirty, show]);

  useEffect(() => {
    onDirtyChange(dirty);
  }, [dirty, onDirtyChange]);

  const edit = useCallback(
    (change: (system: SystemDocument) => void) => {
      const current = system.current;
      if (!current) return;
      change(current);
      edits.current += 1;
      setPlain(current.plain);
      markDirty(true);
      onDirtyChange(true);
    },
    [markDirty, onDirtyChange],
  );

  const save = useCallback(async (): Promise<SavedFiles> => {
    const current = system.current;
    if (!current || !dirtyRef.current) return [];
    const mark = edits.current;
    try {
      const text = stringifyYamlMappingDocument(current.doc);
      const written = await inFileTurn(projectPath, SYSTEM_PATH, () =>
        writeWatchedFile(projectPath, SYSTEM_PATH, text),
      );
      if (written === "kept") {
        // The user kept what another program wrote: show that instead of the edits.
        show(await inFileTurn(projectPath, SYSTEM_PATH, () => readWatchedFile(projectPath, SYSTEM_PATH)));
        setStatus({ type: "info", text: i18next.t("app.outsideChangeKept", { file: SYSTEM_PATH }) });
        return [];
      }
    } catch (error) {
      setStatus({ type: "error", text: texts.current.failedText(errorText(error)) });
      throw error;
    }
    if (edits.current === mark) markDirty(false);
    setStatus({ type: "success", text: texts.current.savedText() });
    return [SYSTEM_PATH];
  }, [projectPath, markDirty, show]);

  useEffect(() => {
    onRegisterSave(save);
  }, [save, onRegisterSave]);

  // When the window regains focus: a System.yaml changed outside is shown, or with edits the
  // user is asked which text wins.
  const ready = load.phase === "ready";
  useEffect(() => {
    if (!projectPath || !ready) return;
    return watchFile(projectPath, SYSTEM_PATH, { hasEdits: () => dirtyRef.current, reload: show, overwrite: save });
  }, [projectPath, ready, show, save]);

  useEffect(() => {
    if (status?.type !== "success") return;
    const timer = setTimeout(() => setStatus(null), STATUS_MS);
    return () => clearTimeout(timer);
  }, [status]);

  return { load, plain, edit, dirty, status };
}
