// A project's MapInfos kept for a screen: loaded when the project changes, and changed one write
// after another, each on the source the previous one left, so that quick folds never undo each other.
import { useCallback, useEffect, useRef, useState } from "react";
import { MISSING_MAP_INFOS, loadMapInfos, reparentMap, toggleMapFold, writeMapInfoFields } from "./mapInfosFile";
import type { MapInfoEdit, MapInfosSource } from "./mapInfosFile";

export interface MapInfosHandle {
  source: MapInfosSource;
  /** Each rejects with the error text and then leaves the source as it was. */
  toggleFold: (id: number) => Promise<void>;
  reparent: (id: number, parentId: number) => Promise<void>;
  writeFields: (edits: readonly MapInfoEdit[]) => Promise<void>;
  reload: () => Promise<void>;
}

type Step = (projectPath: string, source: MapInfosSource) => Promise<MapInfosSource>;

export function useMapInfos(projectPath: string): MapInfosHandle {
  const [source, setSource] = useState<MapInfosSource>(MISSING_MAP_INFOS);
  const current = useRef(source);
  const queue = useRef<Promise<unknown>>(Promise.resolve());
  const project = useRef(projectPath);
  project.current = projectPath;

  const run = useCallback((step: Step): Promise<void> => {
    const path = project.current;
    const result = queue.current.then(async () => {
      const next = await step(path, current.current);
      if (project.current !== path) return;
      current.current = next;
      setSource(next);
    });
    queue.current = result.catch(() => {});
    return result;
  }, []);

  const reload = useCallback(() => run((path) => loadMapInfos(path)), [run]);

  useEffect(() => {
    current.current = MISSING_MAP_INFOS;
    setSource(MISSING_MAP_INFOS);
    if (projectPath) void reload();
  }, [projectPath, reload]);

  const toggleFold = useCallback((id: number) => run((path, s) => toggleMapFold(path, s, id)), [run]);
  const reparent = useCallback(
    (id: number, parentId: number) => run((path, s) => reparentMap(path, s, id, parentId)),
    [run],
  );
  const writeFields = useCallback(
    (edits: readonly MapInfoEdit[]) => run((path, s) => writeMapInfoFields(path, s, edits)),
    [run],
  );

  return { source, toggleFold, reparent, writeFields, reload };
}
