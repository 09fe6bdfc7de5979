// The document session for a React screen: one session per project with its unsaved flag as
// state, and the screen's save (and history) plugged into the shell, with the focus check of the
// file once it is shown.
//
//   const { session, dirty } = useDocumentSession(projectPath, onDirtyChange);
//   const show = (text: string) => { ...; session.markClean(); };
//   useSessionPlug(session, {
//     onRegisterSave,
//     save: async () => ...,                 // run in the session's save turn
//     watched: loaded ? { file: "YAML/System.yaml", reload: show } : null,
//   });
import { useEffect, useMemo, useRef, useSyncExternalStore } from "react";
import type { SavedFiles, ScreenHistory } from "./screenContract";
import { DocumentSession, plugIntoShell, type SessionContract } from "./documentSession";

export interface DocumentSessionHandle {
  session: DocumentSession;
  dirty: boolean;
}

export function useDocumentSession(
  projectPath: string,
  onDirtyChange: (dirty: boolean) => void,
): DocumentSessionHandle {
  const report = useRef(onDirtyChange);
  report.current = onDirtyChange;
  const session = useMemo(() => new DocumentSession(projectPath, (dirty) => report.current(dirty)), [projectPath]);
  const dirty = useSyncExternalStore(session.subscribe, session.isDirty);
  return { session, dirty };
}

export interface WatchedDocument {
  file: string;
  reload: (text: string) => void;
  /** Writes the document over the changed file; the screen's save when absent. */
  overwrite?: () => Promise<unknown>;
}

export interface SessionPlug extends SessionContract {
  /** Writes the document; runs in the session's save turn, so an edit meanwhile stays unsaved. */
  save: () => Promise<SavedFiles>;
  history?: ScreenHistory;
  /** The file the focus check compares with the disk; none until the document is shown. */
  watched?: WatchedDocument | null;
}

/** Plugs the screen's save and history into the shell and its file into the focus check; answers the save. */
export function useSessionPlug(session: DocumentSession, plug: SessionPlug): () => Promise<SavedFiles> {
  const latest = useRef(plug);
  latest.current = plug;
  const save = useMemo(() => () => session.save(() => latest.current.save()), [session]);

  const { onRegisterSave, onRegisterHistory, history } = plug;
  useEffect(
    () => plugIntoShell({ onRegisterSave, onRegisterHistory }, save, history),
    [onRegisterSave, onRegisterHistory, save, history],
  );

  const watchedFile = plug.watched?.file;
  useEffect(() => {
    if (!session.projectPath || watchedFile === undefined) return;
    return session.watch(watchedFile, {
      reload: (text) => latest.current.watched?.reload(text),
      overwrite: () => (latest.current.watched?.overwrite ?? save)(),
    });
  }, [session, watchedFile, save]);

  return save;
}
