// The dialog's search source: the kept one when no file it reads was written since, else loaded
// (brought up to date with those files) while the dialog is open, and taken again after a
// replacement, which refreshed it with the files it wrote. An answer overtaken by a newer load is
// dropped; a failed load keeps the source shown before. `loading` is true only while files are
// read, and there is no source then.
import { useCallback, useEffect, useRef, useState } from "react";
import type { EngineType } from "../../foundation/model";
import type { SearchSource } from "../indexing/searchSource";
import { cachedSearchSource, loadSearchSource } from "../indexing/searchSourceCache";

export interface SearchSourceState {
  source: SearchSource | null;
  loading: boolean;
  /** Takes the source again, as the cache now holds it. */
  reload: () => Promise<void>;
}

export function useSearchSource(
  isOpen: boolean,
  projectPath: string,
  mapFiles: readonly string[],
  engineType: EngineType,
): SearchSourceState {
  const [source, setSource] = useState<SearchSource | null>(null);
  const [loading, setLoading] = useState(false);
  const request = useRef(0);
  const latest = useRef({ projectPath, mapFiles, engineType });
  latest.current = { projectPath, mapFiles, engineType };

  const load = useCallback(async () => {
    const { projectPath: path, mapFiles: files, engineType: engine } = latest.current;
    if (!path) return;
    const mine = ++request.current;
    const kept = cachedSearchSource(path, engine);
    if (kept) {
      setSource(kept);
      setLoading(false);
      return;
    }
    setLoading(true);
    try {
      const loaded = await loadSearchSource(path, files, engine);
      if (mine === request.current) setSource(loaded);
    } catch (error) {
      console.error("Failed to load search data:", error);
    } finally {
      if (mine === request.current) setLoading(false);
    }
  }, []);

  useEffect(() => {
    if (isOpen && projectPath) void load();
  }, [isOpen, projectPath, mapFiles, engineType, load]);

  return { source: loading ? null : source, loading, reload: load };
}
