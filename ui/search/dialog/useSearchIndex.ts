// The dialog's index: loaded (from the cache when it holds one) while the dialog is open, and
// reloaded afresh after a replacement. An answer overtaken by a newer load is dropped; a failed
// load keeps the index shown before.
import { useCallback, useEffect, useRef, useState } from "react";
import type { EngineType } from "../../foundation";
import { loadSearchIndex } from "../indexing/loadSearchIndex";
import type { SearchIndex } from "../indexing/searchIndex";

export interface SearchIndexState {
  index: SearchIndex | null;
  loading: boolean;
  /** Loads the index from the files again. */
  reload: () => Promise<void>;
}

export function useSearchIndex(
  isOpen: boolean,
  projectPath: string,
  mapFiles: readonly string[],
  engineType: EngineType,
): SearchIndexState {
  const [index, setIndex] = useState<SearchIndex | null>(null);
  const [loading, setLoading] = useState(false);
  const request = useRef(0);
  const latest = useRef({ projectPath, mapFiles, engineType });
  latest.current = { projectPath, mapFiles, engineType };

  const load = useCallback(async (force: boolean) => {
    const { projectPath: path, mapFiles: files, engineType: engine } = latest.current;
    if (!path) return;
    const mine = ++request.current;
    setLoading(true);
    try {
      const loaded = await loadSearchIndex(path, files, engine, force);
      if (mine === request.current) setIndex(loaded);
    } catch (error) {
      console.error("Failed to load search data:", error);
    } finally {
      if (mine === request.current) setLoading(false);
    }
  }, []);

  useEffect(() => {
    if (isOpen && projectPath) void load(false);
  }, [isOpen, projectPath, mapFiles, engineType, load]);

  const reload = useCallback(() => load(true), [load]);
  return { index, loading, reload };
}
