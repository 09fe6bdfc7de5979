// The CommandContext of the common-events screen: the names read with the file, and renames from
// the pickers. A rename shows at once and is written by the name operations; when the write fails
// the old name comes back and the picker shows the error, and when the user keeps a text another
// program wrote, that text is shown.
import { useCallback, useMemo, useRef } from "react";
import { COMMON_EVENTS_PATH, SYSTEM_PATH, renameCommonEvent, renameSwitch, renameVariable } from "../../database";
import { isKeptOnDisk } from "../../foundation/host";
import type { EngineType, CommandContext } from "../../foundation/model";
import { namedEvents, withName, type ContextNames } from "./commonEventsModel";
import type { CommonEventsFile } from "./useCommonEventsFile";

type NameListKey = "switches" | "variables";

/** The list with a failed rename taken back, unless the entry changed again since. */
function withoutRename(
  list: readonly (string | null)[],
  before: readonly (string | null)[],
  id: number,
  name: string,
): (string | null)[] {
  if (list[id] !== name) return [...list];
  const next = [...list];
  if (id < before.length) next[id] = before[id];
  else {
    next[id] = "";
    while (next.length > before.length && next[next.length - 1] === "") next.pop();
  }
  return next;
}

export function useScreenContext(file: CommonEventsFile, projectPath: string, engineType: EngineType): CommandContext {
  const namesRef = useRef<ContextNames>(file.names);
  namesRef.current = file.names;
  const { setNames } = file;
  const fileRef = useRef(file);
  fileRef.current = file;

  const renameInList = useCallback(
    async (key: NameListKey, write: typeof renameSwitch, id: number, name: string) => {
      const before = namesRef.current[key];
      setNames((names) => ({ ...names, [key]: withName(names[key], id, name) }));
      try {
        await write(projectPath, id, name);
      } catch (error) {
        setNames((names) => ({ ...names, [key]: withoutRename(names[key], before, id, name) }));
        if (isKeptOnDisk(error)) void fileRef.current.showKept(SYSTEM_PATH);
        throw error;
      }
    },
    [projectPath, setNames],
  );

  const onRenameCommonEvent = useCallback(
    async (id: number, name: string) => {
      const current = fileRef.current;
      const row = current.rowById(id);
      const hadName = row !== undefined && "name" in row.item;
      const previous = row?.item.name;
      const wasDirty = current.wasDirty();
      const mark = row ? current.editItem(id, { name }) : undefined;
      try {
        await renameCommonEvent(projectPath, id, name);
      } catch (error) {
        const now = fileRef.current;
        if (mark !== undefined && now.rowById(id)?.item.name === name) {
          const untouched = now.editCount() === mark;
          if (hadName) now.editItem(id, { name: previous });
          else now.removeItemKeys(id, ["name"]);
          if (untouched && !wasDirty) now.markClean();
        }
        if (isKeptOnDisk(error)) void now.showKept(COMMON_EVENTS_PATH);
        throw error;
      }
    },
    [projectPath],
  );

  const { rows, names } = file;
  // The same list while no id or name changed, so that command lines keep their rendering.
  const eventsKey = JSON.stringify(namedEvents(rows));
  const commonEvents = useMemo(() => JSON.parse(eventsKey) as ReturnType<typeof namedEvents>, [eventsKey]);
  return useMemo(
    () => ({
      projectPath,
      engineType,
      commonEvents,
      switches: names.switches,
      variables: names.variables,
      maps: names.maps,
      items: names.items,
      actors: names.actors,
      onRenameSwitch: (id: number, name: string) => renameInList("switches", renameSwitch, id, name),
      onRenameVariable: (id: number, name: string) => renameInList("variables", renameVariable, id, name),
      onRenameCommonEvent,
    }),
    [projectPath, engineType, commonEvents, names, renameInList, onRenameCommonEvent],
  );
}
