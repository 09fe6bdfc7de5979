// The dialog's search source, over the index loaded (from the cache when it holds one) while the
// dialog is open, and taken again after a replacement, which brought the cached index up to date
// with the files it wrote. An answer overtaken by a newer load is dropped; a failed load keeps the
// index shown before. `loading` is true only while files are read, and there is no source then.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import type { EngineType } from "../../foundation/model";
import { cachedSearchIndex, loadSearchIndex } from "../indexing/loadSearchIndex";
import { pageSource } from "../indexing/pageSource";
import type { SearchIndex } from "../indexing/searchIndex";
import type { SearchSource } from "../indexing/searchSource";

export interface SearchSourceState {
  source: SearchSource | null;
  loading: boolean;
  /** Takes the index again, as the cache now holds it. */
  reload: () => Promise<void>;
}

export function useSearchSource(
  isOpen: boolean,
  projectPath: string,
  mapFiles: readonly string[],
  engineType: EngineType,
): SearchSourceState {
  const [index, setIndex] = useState<SearchIndex | null>(null);
  const [loading, setLoading] = useState(false);
  const request = useRef(0);
  const latest = useRef({ projectPath, mapFiles, engineType });
  latest.current = { projectPath, mapFiles, engineType };

  const load = useCallback(async () => {
    const { projectPath: path, mapFiles: files, engineType: engine } = latest.current;
    if (!path) return;
    const mine = ++request.current;
    const held = cachedSearchIndex(path, engine);
    if (held) {
      setIndex(held);
      setLoading(false);
      return;
    }
    setLoading(true);
    try {
      const loaded = await loadSearchIndex(path, files, engine);
      if (mine === request.current) setIndex(loaded);
    } catch (error) {
      console.error("Failed to load search data:", error);
    } finally {
      if (mine === request.current) setLoading(false);
    }
  }, []);

  useEffect(() => {
    if (isOpen && projectPath) void load();
  }, [isOpen, projectPath, mapFiles, engineType, load]);

  const source = useMemo(() => (index && !loading ? pageSource(index, mapFiles) : null), [index, loading, mapFiles]);
  return { source, loading, reload: load };
}
