// The switch and variable names as the screen shows them: loaded from System.yaml, renamed and
// counted through the name operations, with the status line those leave.
import { useCallback, useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { errorText, parseYamlDocument, readProjectFile } from "../../foundation";
import { SYSTEM_PATH, renameSwitch, renameVariable, setSwitchCount, setVariableCount } from "./nameOperations";
import { namesOf, withName } from "./nameRows";
import type { NameKind } from "./nameRows";

export type NameLists = Record<NameKind, string[]>;
export type Status = { type: "saved" } | { type: "error"; text: string } | null;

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

  /** Reads the names again; a failure is shown and keeps the names as they were. */
  const load = useCallback(async (): Promise<boolean> => {
    if (!projectPath) return false;
    try {
      const { doc, plain } = parseYamlDocument(await readProjectFile(projectPath, SYSTEM_PATH));
      if (doc.errors.length > 0) throw `System.yaml could not be parsed: ${doc.errors[0].message}`;
      const system = typeof plain === "object" && plain !== null ? (plain as Record<string, unknown>) : {};
      setLists({ switches: namesOf(system.switches), variables: namesOf(system.variables) });
      return true;
    } catch (error) {
      console.error("Failed to load System.yaml:", error);
      setStatus({ type: "error", text: t("switchesVariables.loadFailed", { error: errorText(error) }) });
      return false;
    }
  }, [projectPath, setLists, setStatus, t]);

  useEffect(() => {
    void load();
  }, [load]);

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
        setStatus({ type: "error", text: t("switchesVariables.saveFailed", { error: errorText(error) }) });
        return;
      }
      clearTimeout(rowTimer.current);
      setSavedRow({ kind, id });
      rowTimer.current = setTimeout(() => setSavedRow(null), SAVED_ROW_MS);
      onDataChange?.();
    },
    [projectPath, onDataChange, setLists, setStatus, t],
  );

  const changeCount = useCallback(
    async (kind: NameKind, count: number) => {
      try {
        await SET_COUNT[kind](projectPath, count);
      } catch (error) {
        setStatus({ type: "error", text: t("switchesVariables.saveFailed", { error: errorText(error) }) });
        return;
      }
      const reloaded = await load();
      onDataChange?.();
      if (reloaded) setStatus({ type: "saved" });
    },
    [projectPath, load, onDataChange, setStatus, t],
  );

  return { lists, status, savedRow, rename, changeCount };
}
