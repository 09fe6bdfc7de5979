// A database tab as the shell shows it: its session over the tab's file, plugged into the shell's
// save and undo, and the editor over the session's items.
import { useEffect, useMemo, useRef, useSyncExternalStore } from "react";
import type { DatabaseTab } from "../model/databaseTabs";
import { DatabaseEditor } from "../editor/DatabaseEditor";
import { binaryKeysOfItems } from "../model/binaryKeys";
import { DatabaseTabSession, type DatabaseTabContract } from "./databaseTabSession";
import { useGameTypeNames } from "./useGameTypeNames";

export interface DatabaseScreenProps extends DatabaseTabContract {
  tab: DatabaseTab;
  iconSetBase64: string;
  /** The host's error in the page's language. */
  describeError: (error: unknown) => string;
}

function useDatabaseTab(props: DatabaseScreenProps): DatabaseTabSession {
  const latest = useRef(props);
  latest.current = props;
  const { projectPath, engineType, tab } = props;
  const session = useMemo(
    () =>
      new DatabaseTabSession({
        projectPath,
        engineType,
        tab,
        onDirtyChange: (dirty) => latest.current.onDirtyChange(dirty),
        onRegisterSave: (save) => latest.current.onRegisterSave(save),
        onRegisterHistory: (history) => latest.current.onRegisterHistory(history),
        onNotify: (text, type) => latest.current.onNotify(text, type),
        describeError: (error) => latest.current.describeError(error),
      }),
    [projectPath, engineType, tab],
  );
  useEffect(() => {
    const unplug = session.plugIn();
    void session.load();
    return () => {
      unplug();
      session.dispose();
    };
  }, [session]);
  return session;
}

export function DatabaseScreen(props: DatabaseScreenProps) {
  const session = useDatabaseTab(props);
  const { items, doc, undo } = useSyncExternalStore(session.subscribe, session.getState);
  // Once per document: edits never write the binary texts, so their keys stay where they were.
  const binaryFields = useMemo(() => (doc ? binaryKeysOfItems(doc) : undefined), [doc]);
  const typeNames = useGameTypeNames(props.projectPath, props.engineType, props.tab);
  return (
    <DatabaseEditor
      type={props.tab}
      items={items}
      iconSetBase64={props.iconSetBase64}
      projectPath={props.projectPath}
      engineType={props.engineType}
      onItemChange={session.changeItem}
      canUndo={undo.undoStack.length > 0}
      canRedo={undo.redoStack.length > 0}
      onUndo={session.undo}
      onRedo={session.redo}
      binaryFields={binaryFields}
      typeNames={typeNames}
    />
  );
}
