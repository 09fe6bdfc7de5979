// The common-events screen's document over `YAML/CommonEvents.yaml`, on a document session: loading
// (with the names of the four other files; a late answer dropped), edits merged into the document
// in place, and the save the shell calls.
import { useCallback, useRef, useState } from "react";
import type { Document } from "yaml";
import { COMMON_EVENTS_PATH } from "../../database";
import i18next from "i18next";
import {
  binaryFields,
  findListItem,
  removeYamlListItemKeys,
  setYamlListItemFields,
  stringifyYamlDocument,
} from "../../foundation/yaml";
import { readProjectFile } from "../../foundation/host";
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
  contextNames,
  readCommonEvents,
  type CommonEventRow,
  type ContextNames,
  type PlainItem,
} from "./commonEventsModel";

const CONTEXT_FILES = ["YAML/System.yaml", "YAML/MapInfos.yaml", "YAML/Items.yaml", "YAML/Actors.yaml"] as const;

const NO_NAMES: ContextNames = { switches: [], variables: [], maps: [], items: [], actors: [] };

export interface CommonEventsFileOptions {
  projectPath: string;
  engineType: EngineType;
  onDirtyChange: (dirty: boolean) => void;
  onRegisterSave: (save: SaveHandler) => void;
  savedText: () => string;
  failedText: (error: string) => string;
}

export interface CommonEventsFile {
  rows: readonly CommonEventRow[];
  names: ContextNames;
  setNames: (change: (names: ContextNames) => ContextNames) => void;
  selectedId: number | null;
  select: (id: number | null) => void;
  dirty: boolean;
  status: Status | null;
  /** Starts a load that selects `target` (else the first common event) once read. */
  load: (target: number | null) => void;
  /** Whether a document is loaded and has unsaved edits. */
  hasUnsavedDocument: () => boolean;
  /** Writes fields of a common event into the document and its row; returns the edit's number. */
  editItem: (id: number, fields: PlainItem) => number | undefined;
  /** The edit counter and unsaved flag, for undoing a failed rename. */
  editCount: () => number;
  wasDirty: () => boolean;
  /** Clears the unsaved flag (an edit taken back that was the only one). */
  markClean: () => void;
  rowById: (id: number) => CommonEventRow | undefined;
  removeItemKeys: (id: number, keys: string[]) => void;
  /** Whether the item stores a field as bytes that are no text. */
  isBinaryField: (id: number, key: string) => boolean;
  /** Shows the text on disk of a file whose outside change the user kept, and says so. */
  showKept: (file: string) => Promise<void>;
}

export function useCommonEventsFile(options: CommonEventsFileOptions): CommonEventsFile {
  const { projectPath } = options;
  const [rows, setRowsState] = useState<readonly CommonEventRow[]>([]);
  const [names, setNamesState] = useState<ContextNames>(NO_NAMES);
  const [selectedId, setSelectedId] = useState<number | null>(null);
  const { session, dirty } = useDocumentSession(projectPath, options.onDirtyChange);
  const { status, setStatus, write } = useSaveStatus(session, options);
  const doc = useRef<Document | null>(null);
  const rowsRef = useRef<readonly CommonEventRow[]>([]);
  const generation = useRef(0);
  const latest = useRef(options);
  latest.current = options;
  // Fields not yet written into the document: they are merged once the change has been shown (the
  // merge of a long list would hold up that frame), and before anything reads the document.
  const pending = useRef(new Map<number, { storedId: unknown; fields: PlainItem }>());
  const flushQueued = useRef(false);

  const flush = useCallback(() => {
    flushQueued.current = false;
    const current = doc.current;
    if (current) {
      for (const { storedId, fields } of pending.current.values()) {
        setYamlListItemFields(current, storedId, fields, { engine: latest.current.engineType, kind: "commonEvent" });
      }
    }
    pending.current.clear();
  }, []);

  const queueFlush = useCallback(() => {
    if (flushQueued.current) return;
    flushQueued.current = true;
    const later = () => setTimeout(() => flushQueued.current && flush(), 0);
    if (typeof requestAnimationFrame === "function") requestAnimationFrame(later);
    else later();
  }, [flush]);

  const setRows = useCallback((next: readonly CommonEventRow[]) => {
    rowsRef.current = next;
    setRowsState(next);
  }, []);

  /**
   * Shows a text of the file in place of the document (its unsaved edits dropped), selecting the
   * target, else the common event shown when it is still there, else the first.
   */
  const show = useCallback(
    (text: string, target: number | null) => {
      pending.current.clear();
      const read = readCommonEvents(text);
      if ("error" in read) {
        // A file that cannot be read is never written over.
        console.error("Failed to load CommonEvents.yaml:", read.error);
        doc.current = null;
        setRows([]);
        return;
      }
      doc.current = read.doc;
      setRows(read.rows);
      if (read.rows.length > 0)
        setSelectedId((shown) => target ?? (read.rows.some((row) => row.id === shown) ? shown : read.rows[0].id));
      session.markClean();
    },
    [setRows, session],
  );

  const readNames = useCallback(() => {
    const readOrEmpty = (path: string) => readProjectFile(projectPath, path).catch(() => "");
    return Promise.all(CONTEXT_FILES.map(readOrEmpty)).then(([system, mapInfos, items, actors]) =>
      contextNames({ system, mapInfos, items, actors }),
    );
  }, [projectPath]);

  const load = useCallback(
    (target: number | null) => {
      const mine = ++generation.current;
      if (!projectPath) return;
      const live = () => mine === generation.current;
      void readNames().then((read) => live() && setNamesState(read));
      session.read(COMMON_EVENTS_PATH).then(
        (text) => {
          if (live()) show(text, target);
        },
        (error: unknown) => {
          if (!live()) return;
          console.error("Failed to load CommonEvents.yaml:", error);
          pending.current.clear();
          doc.current = null;
          setRows([]);
        },
      );
    },
    [projectPath, session, readNames, show, setRows],
  );

  /** After the user kept a text another program wrote: that text is shown, and said so. */
  const showKept = useCallback(
    async (file: string) => {
      if (file === COMMON_EVENTS_PATH) show(await session.read(file), null);
      else setNamesState(await readNames());
      setStatus({ type: "info", text: i18next.t("app.outsideChangeKept", { file }) });
    },
    [session, show, readNames, setStatus],
  );

  const editItem = useCallback(
    (id: number, fields: PlainItem) => {
      const current = doc.current;
      const row = rowsRef.current.find((r) => r.id === id);
      if (!current || !row) return undefined;
      const waiting = pending.current.get(id)?.fields;
      pending.current.set(id, { storedId: row.storedId, fields: { ...waiting, ...fields } });
      queueFlush();
      setRows(rowsRef.current.map((r) => (r === row ? { ...r, item: { ...r.item, ...fields } } : r)));
      return session.edited();
    },
    [setRows, session, queueFlush],
  );

  const removeItemKeys = useCallback(
    (id: number, keys: string[]) => {
      const row = rowsRef.current.find((r) => r.id === id);
      const node = doc.current;
      if (!row || !node) return;
      const item = { ...row.item };
      for (const key of keys) delete item[key];
      flush();
      removeYamlListItemKeys(node, row.storedId, keys);
      setRows(rowsRef.current.map((r) => (r === row ? { ...r, item } : r)));
    },
    [setRows, flush],
  );

  const save = async (): Promise<SavedFiles> => {
    const current = doc.current;
    if (!current || !session.isDirty()) return [];
    const text = () => {
      flush();
      return stringifyYamlDocument(current);
    };
    return write(COMMON_EVENTS_PATH, text, () => showKept(COMMON_EVENTS_PATH));
  };

  useSessionPlug(session, {
    onRegisterSave: options.onRegisterSave,
    save,
    // When the window regains focus: a file changed outside is shown, or with edits the user is
    // asked which text wins.
    watched: rows.length > 0 ? { file: COMMON_EVENTS_PATH, reload: (text) => show(text, null) } : null,
  });

  return {
    rows,
    names,
    setNames: setNamesState,
    selectedId,
    select: setSelectedId,
    dirty,
    status,
    load,
    hasUnsavedDocument: () => doc.current !== null && session.isDirty(),
    editItem,
    editCount: () => session.editCount(),
    wasDirty: session.isDirty,
    markClean: () => session.markClean(),
    rowById: (id) => rowsRef.current.find((r) => r.id === id),
    removeItemKeys,
    showKept,
    isBinaryField: (id, key) => {
      const row = rowsRef.current.find((r) => r.id === id);
      const item = row && doc.current ? findListItem(doc.current, row.storedId) : undefined;
      return binaryFields(item).has(key);
    },
  };
}
