// The shown script on a document session: the read of the selected file (a late answer dropped),
// the text as edited, the save that the shell and the editor's own shortcut call, and the focus
// check of the file. A script that failed to read belongs to no file, so its text is never written.
//
//   const script = useScriptFile({ projectPath, selected, onDirtyChange, onRegisterSave, describeError });
//   <CodeEditor value={script.shown.text} onChange={script.edit} onSave={script.save} ... />
import { useCallback, useEffect, useRef, useState } from "react";
import i18next from "i18next";
import { errorText } from "../../foundation/host";
import {
  useDocumentSession,
  useSaveStatus,
  useSessionPlug,
  type EditingScreenProps,
  type SavedFiles,
  type Status,
} from "../../foundation/session";

const SAVED_STATUS_MS = 2500;

export interface ScriptFileOptions extends Pick<
  EditingScreenProps,
  "projectPath" | "onDirtyChange" | "onRegisterSave"
> {
  /** The script to show; none reads nothing. */
  selected: string | null;
  describeError: (error: unknown) => string;
}

/** The text shown in the editor and the file it belongs to; a failed read belongs to no file. */
export interface ShownScript {
  file: string | null;
  text: string;
  /** The text as last read or written. */
  savedText: string;
  /** Counts reads, so that every read hands the code editor a new document. */
  read: number;
}

export interface ScriptFile {
  shown: ShownScript;
  loading: boolean;
  dirty: boolean;
  status: Status | null;
  edit: (text: string) => void;
  /** Saves the given text (the shown one when absent) to the file it was read from. */
  save: (text?: string) => Promise<SavedFiles>;
}

const NOTHING_SHOWN: ShownScript = { file: null, text: "", savedText: "", read: 0 };

const pathOf = (file: string) => `Scripts/${file}`;

export function useScriptFile(options: ScriptFileOptions): ScriptFile {
  const { projectPath, selected, describeError } = options;
  const { session, dirty } = useDocumentSession(projectPath, options.onDirtyChange);
  const { status, setStatus, write } = useSaveStatus(session, {
    savedText: () => i18next.t("scripts.saved"),
    failedText: (error) => i18next.t("scripts.failedToSave", { error: describeError(error) }),
    successMs: SAVED_STATUS_MS,
  });
  // The shown script as it is now, for the callbacks; the state draws it.
  const script = useRef(NOTHING_SHOWN);
  const [shown, setShownState] = useState(NOTHING_SHOWN);
  const loading = useRef(false);
  const [loadingShown, setLoadingShown] = useState(false);

  const setShown = useCallback((next: ShownScript) => {
    script.current = next;
    setShownState(next);
  }, []);
  const setLoading = useCallback((next: boolean) => {
    loading.current = next;
    setLoadingShown(next);
  }, []);

  /** Shows the file's text on disk, in place of the edits. */
  const show = useCallback(
    (file: string, text: string) => {
      setShown({ file, text, savedText: text, read: script.current.read + 1 });
      session.markClean();
    },
    [session, setShown],
  );

  useEffect(() => {
    if (selected === null) return;
    let current = true;
    setLoading(true);
    setStatus(null);
    session.read(pathOf(selected)).then(
      (text) => {
        if (!current) return;
        show(selected, text);
        setLoading(false);
      },
      (error) => {
        if (!current) return;
        setShown({ ...NOTHING_SHOWN, read: script.current.read + 1 });
        session.markClean();
        setStatus({ type: "error", text: i18next.t("scripts.failedToRead", { error: errorText(error) }) });
        setLoading(false);
      },
    );
    return () => {
      current = false;
    };
  }, [session, selected, show, setShown, setLoading, setStatus]);

  const edit = useCallback(
    (text: string) => {
      const now = script.current;
      // The code editor also says so when it is handed a new document.
      if (now.file === null || text === now.text) return;
      setShown({ ...now, text });
      session.editedTo(text === now.savedText);
    },
    [session, setShown],
  );

  // Writes the text to the file it was read from, never to another one.
  const writeScript = async (text?: string): Promise<SavedFiles> => {
    const { file } = script.current;
    if (file === null || loading.current) return [];
    const content = text ?? script.current.text;
    const written = await write(
      pathOf(file),
      () => content,
      async () => {
        // The user kept what another program wrote: show that instead.
        const disk = await session.read(pathOf(file));
        if (script.current.file === file) show(file, disk);
        setStatus({ type: "success", text: i18next.t("scripts.reloaded") });
      },
    );
    if (written?.length && script.current.file === file) setShown({ ...script.current, savedText: content });
    return written;
  };

  // When the window regains focus, a script changed by another program is shown again, or
  // (with edits) the user is asked which text wins.
  const watchedFile = shown.file;
  useSessionPlug(session, {
    onRegisterSave: options.onRegisterSave,
    save: () => writeScript(),
    watched:
      watchedFile === null
        ? null
        : {
            file: pathOf(watchedFile),
            reload: (text) => {
              if (script.current.file === watchedFile) show(watchedFile, text);
            },
          },
  });

  const save = (text?: string) => session.save(() => writeScript(text));
  return { shown, loading: loadingShown, dirty, status, edit, save };
}
