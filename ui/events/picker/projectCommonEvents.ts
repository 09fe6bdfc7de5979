// The common events of the project file, for pickers whose context knows none.
import { useEffect, useState } from "react";
import { COMMON_EVENTS_PATH } from "../../database";
import { parseYamlList } from "../../foundation/yaml";
import { readProjectFile } from "../../foundation/host";
import type { NamedEntry } from "../../foundation/model";
import { isPositiveId } from "./pickerModel";

/** Id and name of every common event in the project's file; nothing when it cannot be read. */
async function readProjectCommonEvents(projectPath: string): Promise<NamedEntry[]> {
  try {
    const { items } = parseYamlList(await readProjectFile(projectPath, COMMON_EVENTS_PATH));
    const events: NamedEntry[] = [];
    for (const item of items) {
      if (isPositiveId(item.id)) events.push({ id: item.id, name: typeof item.name === "string" ? item.name : "" });
    }
    return events;
  } catch {
    return [];
  }
}

/** Reads the project's common events once `enabled` turns true for a project. */
export function useProjectCommonEvents(enabled: boolean, projectPath: string | undefined): readonly NamedEntry[] {
  const [events, setEvents] = useState<readonly NamedEntry[]>([]);
  useEffect(() => {
    if (!enabled || !projectPath) return;
    let live = true;
    void readProjectCommonEvents(projectPath).then((read) => {
      if (live && read.length > 0) setEvents(read);
    });
    return () => {
      live = false;
    };
  }, [enabled, projectPath]);
  return events;
}
