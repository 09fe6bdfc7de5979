import { useEffect, useState } from "react";
import { gatherSheetChoices } from "./tilesetModel";
import type { PlainRecord } from "../../../foundation/model";

/** The sheet choices, gathered again when the project or the item's names change; late answers dropped. */
export function useSheetChoices(enabled: boolean, projectPath: string, item: PlainRecord): string[] {
  const [choices, setChoices] = useState<string[]>([]);
  const namesKey = JSON.stringify(item.tileset_names ?? null);
  useEffect(() => {
    if (!enabled || !projectPath) {
      setChoices([]);
      return;
    }
    let live = true;
    void gatherSheetChoices(projectPath, { tileset_names: JSON.parse(namesKey) }).then((names) => {
      if (live) setChoices(names);
    });
    return () => {
      live = false;
    };
  }, [enabled, projectPath, namesKey]);
  return choices;
}
