// Renaming a picker row in place. The new name shows at once; "Saved" only once the project file
// is written, and a failed write puts the old name back with the error on the row.
import { useCallback, useEffect, useRef, useState } from "react";
import { errorText } from "../../foundation/host";
import type { PickerRow, RenameCallback } from "./pickerModel";

const SAVED_MARK_MS = 1500;

export interface PickerRename {
  editingId: number | null;
  editText: string;
  savedId: number | null;
  errors: ReadonlyMap<number, string>;
  localNames: ReadonlyMap<number, string>;
  setEditText: (text: string) => void;
  start: (row: PickerRow) => void;
  commit: () => void;
  cancel: () => void;
  /** Ends any rename and forgets the errors shown, as a fresh opening does. */
  reset: () => void;
}

export function usePickerRename(rename: RenameCallback | undefined): PickerRename {
  const [editingId, setEditingId] = useState<number | null>(null);
  const [editText, setEditTextState] = useState("");
  const [savedId, setSavedId] = useState<number | null>(null);
  const [errors, setErrors] = useState<ReadonlyMap<number, string>>(new Map());
  const [localNames, setLocalNames] = useState<ReadonlyMap<number, string>>(new Map());
  // Read by handlers that may run after a re-render (a blur after Escape, a late answer).
  const editing = useRef<{ id: number; text: string } | null>(null);
  const names = useRef(localNames);
  const attempts = useRef(new Map<number, number>());
  const savedTimer = useRef<ReturnType<typeof setTimeout>>(undefined);
  const mounted = useRef(true);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
      clearTimeout(savedTimer.current);
    };
  }, []);

  const putName = useCallback((id: number, name: string | undefined) => {
    const next = new Map(names.current);
    if (name === undefined) next.delete(id);
    else next.set(id, name);
    names.current = next;
    setLocalNames(next);
  }, []);

  const setEditText = useCallback((text: string) => {
    if (editing.current) editing.current.text = text;
    setEditTextState(text);
  }, []);

  const start = useCallback(
    (row: PickerRow) => {
      if (!rename) return;
      editing.current = { id: row.id, text: row.name };
      setEditingId(row.id);
      setEditTextState(row.name);
    },
    [rename],
  );

  const cancel = useCallback(() => {
    editing.current = null;
    setEditingId(null);
    setEditTextState("");
  }, []);

  const reset = useCallback(() => {
    cancel();
    setErrors(new Map());
  }, [cancel]);

  const commit = useCallback(() => {
    const current = editing.current;
    if (!current || !rename) return;
    const { id } = current;
    const name = current.text.trim();
    const previous = names.current.get(id);
    const attempt = (attempts.current.get(id) ?? 0) + 1;
    attempts.current.set(id, attempt);
    cancel();
    putName(id, name);
    setErrors((old) => withoutKey(old, id));
    const isLatest = () => mounted.current && attempts.current.get(id) === attempt;
    written(rename, id, name).then(
      () => {
        if (!isLatest()) return;
        setSavedId(id);
        clearTimeout(savedTimer.current);
        savedTimer.current = setTimeout(() => setSavedId(null), SAVED_MARK_MS);
      },
      (error: unknown) => {
        console.error("Failed to save rename:", error);
        if (!isLatest()) return;
        putName(id, previous);
        setErrors((old) => new Map(old).set(id, errorText(error)));
      },
    );
  }, [rename, cancel, putName]);

  return { editingId, editText, savedId, errors, localNames, setEditText, start, commit, cancel, reset };
}

function withoutKey<V>(map: ReadonlyMap<number, V>, key: number): ReadonlyMap<number, V> {
  if (!map.has(key)) return map;
  const next = new Map(map);
  next.delete(key);
  return next;
}

// A callback that throws at once or answers no promise counts as one that answers a promise.
function written(rename: RenameCallback, id: number, name: string): Promise<void> {
  try {
    return Promise.resolve(rename(id, name));
  } catch (error) {
    return Promise.reject(error);
  }
}
