// The switch and variable names as the screen shows them: loaded from System.yaml, renamed and
// counted through the name operations, with the status line those leave. When the user keeps a
// System.yaml another program changed, the names are read again from it.
import { useCallback, useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { askYesNo, errorText, inFileTurn, isKeptOnDisk, readWatchedFile, watchFile } from "../../foundation/host";
import { parseYamlDocument } from "../../foundation/yaml";
import { droppedNames, namesText } from "../model/droppedNames";
import { SYSTEM_PATH, renameSwitch, renameVariable, setSwitchCount, setVariableCount } from "./nameOperations";
import { namesOf, withName } from "./nameRows";
import type { NameKind } from "./nameRows";

export type NameLists = Record<NameKind, string[]>;
export type Status = { type: "saved" } | { type: "error" | "info"; text: string } | null;

const SAVED_STATUS_MS = 3000;
const SAVED_ROW_MS = 1500;

const RENAME = { switches: renameSwitch, variables: renameVariable };
const SET_COUNT = { switches: setSwitchCount, variables: setVariableCount };

export function useNameLists(projectPath: string, onDataChange?: () => void) {
  const { t } = useTranslation();
  const [lists, setListsNow] = useState<NameLists>({ switches: [], variables: [] });
  // Kept beside the state so that renames in quick succession each see the one before.
  const current = useRef(lists);
  const [status, setStatusNow] = useState<Status>(null);
  const [savedRow, setSavedRow] = useState<{ kind: NameKind; id: number } | null>(null);
  const statusTimer = useRef<ReturnType<typeof setTimeout>>(undefined);
  const rowTimer = useRef<ReturnType<typeof setTimeout>>(undefined);

  const setLists = useCallback((next: NameLists) => {
    current.current = next;
    setListsNow(next);
  }, []);

  const setStatus = useCallback((next: Status) => {
    clearTimeout(statusTimer.current);
    setStatusNow(next);
    if (next?.type === "saved") statusTimer.current = setTimeout(() => setStatusNow(null), SAVED_STATUS_MS);
  }, []);

  useEffect(
    () => () => {
      clearTimeout(statusTimer.current);
      clearTimeout(rowTimer.current);
    },
    [],
  );

  /** Shows the names of System.yaml's text; a failure is shown and keeps the names as they were. */
  const show = useCallback(
    (text: string): boolean => {
      try {
        const { doc, plain } = parseYamlDocument(text);
        if (doc.errors.length > 0) throw `System.yaml could not be parsed: ${doc.errors[0].message}`;
        const system = typeof plain === "object" && plain !== null ? (plain as Record<string, unknown>) : {};
        setLists({ switches: namesOf(system.switches), variables: namesOf(system.variables) });
        return true;
      } catch (error) {
        console.error("Failed to load System.yaml:", error);
        setStatus({ type: "error", text: t("switchesVariables.loadFailed", { error: errorText(error) }) });
        return false;
      }
    },
    [setLists, setStatus, t],
  );

  /** Reads the names again, after the changes already under way. */
  const load = useCallback(async (): Promise<boolean> => {
    if (!projectPath) return false;
    let text: string;
    try {
      text = await inFileTurn(projectPath, SYSTEM_PATH, () => readWatchedFile(projectPath, SYSTEM_PATH));
    } catch (error) {
      console.error("Failed to load System.yaml:", error);
      setStatus({ type: "error", text: t("switchesVariables.loadFailed", { error: errorText(error) }) });
      return false;
    }
    return show(text);
  }, [projectPath, show, setStatus, t]);

  useEffect(() => {
    void load();
  }, [load]);

  // Every change is written at once, so a System.yaml changed outside is simply shown.
  useEffect(() => {
    if (!projectPath) return;
    return watchFile(projectPath, SYSTEM_PATH, {
      hasEdits: () => false,
      reload: (text) => void show(text),
      overwrite: async () => {},
    });
  }, [projectPath, show]);

  /** The user kept another program's System.yaml: its names are shown, and the status says so. */
  const showKept = useCallback(
    async (kept: Error) => {
      if (await load()) setStatus({ type: "info", text: kept.message });
    },
    [load, setStatus],
  );

  const rename = useCallback(
    async (kind: NameKind, id: number, name: string) => {
      const before = current.current[kind];
      const shown = withName(before, id, name);
      setLists({ ...current.current, [kind]: shown });
      try {
        await RENAME[kind](projectPath, id, name);
      } catch (error) {
        // The old name comes back, and with it the old number of rows.
        const now = current.current[kind];
        setLists({ ...current.current, [kind]: now === shown ? before : withName(now, id, before[id] ?? "") });
        if (isKeptOnDisk(error)) return showKept(error);
        setStatus({ type: "error", text: t("switchesVariables.saveFailed", { error: errorText(error) }) });
        return;
      }
      clearTimeout(rowTimer.current);
      setSavedRow({ kind, id });
      rowTimer.current = setTimeout(() => setSavedRow(null), SAVED_ROW_MS);
      onDataChange?.();
    },
    [projectPath, onDataChange, setLists, setStatus, showKept, t],
  );

  const changeCount = useCallback(
    async (kind: NameKind, count: number) => {
      // Names past the new end are gone for good: the user is asked first.
      const dropped = droppedNames(current.current[kind], count, 4);
      if (dropped.length > 0) {
        const question = t("switchesVariables.dropNamesConfirm", { total: count, names: namesText(dropped) });
        if (!(await askYesNo(question))) return;
      }
      try {
        await SET_COUNT[kind](projectPath, count);
      } catch (error) {
        if (isKeptOnDisk(error)) return showKept(error);
        setStatus({ type: "error", text: t("switchesVariables.saveFailed", { error: errorText(error) }) });
        return;
      }
      const reloaded = await load();
      onDataChange?.();
      if (reloaded) setStatus({ type: "saved" });
    },
    [projectPath, load, onDataChange, setStatus, showKept, t],
  );

  return { lists, status, savedRow, rename, changeCount };
}
