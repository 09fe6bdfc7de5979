// A project's MapInfos kept for a screen: loaded when the project changes, and changed one write
// after another, each on the source the previous one left, so that quick folds never undo each other.
import { useCallback, useEffect, useRef, useState } from "react";
import { isKeptOnDisk, watchFile } from "../../foundation/host";
import {
  MAP_INFOS_PATH,
  MISSING_MAP_INFOS,
  loadMapInfos,
  mapInfosFromText,
  reparentMap,
  toggleMapFold,
  writeMapInfoFields,
} from "./mapInfosFile";
import type { MapInfoEdit, MapInfosSource } from "./mapInfosFile";

export interface MapInfosHandle {
  source: MapInfosSource;
  /**
   * Each rejects with the error text and then leaves the source as it was; with `KeptOnDisk`
   * when the user kept another program's text, the source then being the file as it is now.
   */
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
      let next: MapInfosSource;
      let kept: unknown = null;
      try {
        next = await step(path, current.current);
      } catch (error) {
        if (!isKeptOnDisk(error)) throw error;
        next = await loadMapInfos(path);
        kept = error;
      }
      if (project.current !== path) return;
      current.current = next;
      setSource(next);
      if (kept) throw kept;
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

  // Every change is written at once, so a MapInfos.yaml changed outside is simply shown.
  useEffect(() => {
    if (!projectPath) return;
    const reloadText = (text: string) => void run(async () => mapInfosFromText(text)).catch(() => {});
    return watchFile(projectPath, MAP_INFOS_PATH, {
      hasEdits: () => false,
      reload: reloadText,
      overwrite: async () => {},
    });
  }, [projectPath, run]);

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
