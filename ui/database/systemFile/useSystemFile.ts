// A screen's document over System.yaml, on a document session: loading (a late answer dropped),
// edits in place, and the save the shell calls. A System.yaml another program changed is written
// over only when the user says so; otherwise it is shown instead.
import { useCallback, useEffect, useRef, useState } from "react";
import i18next from "i18next";
import { errorText } from "../../foundation/host";
import { stringifyYamlMappingDocument } from "../../foundation/yaml";
import {
  useDocumentSession,
  useSaveStatus,
  useSessionPlug,
  type SaveHandler,
  type SavedFiles,
  type Status,
} from "../../foundation/session";
import type { EngineType, PlainRecord } from "../../foundation/model";
import { SYSTEM_PATH } from "../switches/nameOperations";
import { SystemDocument, readSystemText } from "./systemDocument";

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
  const { projectPath, engineType } = options;
  const [load, setLoad] = useState<LoadState>({ phase: "loading" });
  const [plain, setPlain] = useState<PlainRecord>({});
  const system = useRef<SystemDocument | null>(null);
  const texts = useRef(options);
  texts.current = options;
  const { session, dirty } = useDocumentSession(projectPath, options.onDirtyChange);
  const { status, setStatus, write } = useSaveStatus(session, options);

  /** Shows System.yaml's text in place of what was shown (edits included). */
  const show = useCallback(
    (text: string) => {
      session.markClean();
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
    [session, engineType],
  );

  useEffect(() => {
    system.current = null;
    setPlain({});
    session.markClean();
    if (!projectPath) {
      setLoad({ phase: "failed", error: "" });
      return;
    }
    setLoad({ phase: "loading" });
    let live = true;
    session.read(SYSTEM_PATH).then(
      (text) => {
        if (live) show(text);
      },
      (error: unknown) => {
        if (!live) return;
        console.error("No System.yaml found:", error);
        setLoad({ phase: "failed", error: errorText(error) });
      },
    );
    return () => {
      live = false;
    };
  }, [projectPath, session, show]);

  const edit = useCallback(
    (change: (system: SystemDocument) => void) => {
      const current = system.current;
      if (!current) return;
      change(current);
      setPlain(current.plain);
      session.edited();
    },
    [session],
  );

  const save = async (): Promise<SavedFiles> => {
    const current = system.current;
    if (!current || !session.isDirty()) return [];
    return write(
      SYSTEM_PATH,
      () => stringifyYamlMappingDocument(current.doc),
      async () => {
        // The user kept what another program wrote: show that instead of the edits.
        show(await session.read(SYSTEM_PATH));
        setStatus({ type: "info", text: i18next.t("app.outsideChangeKept", { file: SYSTEM_PATH }) });
      },
    );
  };

  useSessionPlug(session, {
    onRegisterSave: options.onRegisterSave,
    save,
    // When the window regains focus: a System.yaml changed outside is shown, or with edits the
    // user is asked which text wins.
    watched: load.phase === "ready" ? { file: SYSTEM_PATH, reload: show } : null,
  });

  return { load, plain, edit, dirty, status };
}
