// The command context the event editor reads: names of switches, variables, common events,
// items, actors and maps, and the renames, which change the lists only once the file is written.
import { useCallback, useEffect, useMemo, useState } from "react";
import { readProjectFile } from "../../../foundation/host";
import type { CommandContext, EngineType } from "../../../foundation/model";
import { renameCommonEvent, renameSwitch, renameVariable } from "../../../database";
import type { MapInfosPlain } from "../../tree/mapTree";
import {
  CONTEXT_FILES,
  mapEntries,
  renamedEntries,
  renamedList,
  type ContextLists,
  type ContextTexts,
} from "../model/commandContext";
import { readContextLists } from "../model/contextReading";

const EMPTY: ContextLists = { switches: [], variables: [], commonEvents: [], items: [], actors: [] };

async function readTexts(projectPath: string): Promise<ContextTexts> {
  const entries = await Promise.all(
    Object.entries(CONTEXT_FILES).map(async ([key, path]) => {
      try {
        return [key, await readProjectFile(projectPath, path)] as const;
      } catch {
        // An unreadable file counts as empty.
        return [key, undefined] as const;
      }
    }),
  );
  return Object.fromEntries(entries) as ContextTexts;
}

export function useCommandContext(
  projectPath: string,
  engineType: EngineType,
  mapFiles: readonly string[],
  mapInfos: MapInfosPlain,
): CommandContext {
  const [lists, setLists] = useState<ContextLists>(EMPTY);

  useEffect(() => {
    let live = true;
    setLists(EMPTY);
    if (projectPath)
      void readTexts(projectPath)
        .then(readContextLists)
        .then((read) => live && setLists(read));
    return () => {
      live = false;
    };
  }, [projectPath, engineType, mapFiles]);

  const onRenameSwitch = useCallback(
    async (id: number, name: string) => {
      await renameSwitch(projectPath, id, name);
      setLists((old) => ({ ...old, switches: renamedList(old.switches, id, name) }));
    },
    [projectPath],
  );
  const onRenameVariable = useCallback(
    async (id: number, name: string) => {
      await renameVariable(projectPath, id, name);
      setLists((old) => ({ ...old, variables: renamedList(old.variables, id, name) }));
    },
    [projectPath],
  );
  const onRenameCommonEvent = useCallback(
    async (id: number, name: string) => {
      await renameCommonEvent(projectPath, id, name);
      setLists((old) => ({ ...old, commonEvents: renamedEntries(old.commonEvents, id, name) }));
    },
    [projectPath],
  );

  const maps = useMemo(() => mapEntries(mapInfos, mapFiles), [mapInfos, mapFiles]);
  return useMemo(
    () => ({
      projectPath,
      engineType,
      mapFiles,
      maps,
      ...lists,
      onRenameSwitch,
      onRenameVariable,
      onRenameCommonEvent,
    }),
    [projectPath, engineType, mapFiles, maps, lists, onRenameSwitch, onRenameVariable, onRenameCommonEvent],
  );
}
