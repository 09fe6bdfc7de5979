// The game's own type names for the tabs whose forms choose among them: VX Ace's weapons and
// armors name their types and slots in System.yaml. Read when such a tab shows; a late answer is
// dropped.
import { useEffect, useState } from "react";
import { readProjectFile } from "../../foundation/host";
import { readYamlText } from "../../foundation/yaml";
import type { EngineType } from "../../foundation/model";
import type { DatabaseTab } from "../model/databaseTabs";
import { NO_TYPE_NAMES, typeNamesOf, type GameTypeNames } from "../model/typeNames";
import { SYSTEM_PATH } from "../switches/nameOperations";

const NAMED_TABS: ReadonlySet<DatabaseTab> = new Set(["Weapons", "Armors"]);

export function useGameTypeNames(projectPath: string, engineType: EngineType, tab: DatabaseTab): GameTypeNames {
  const [names, setNames] = useState<GameTypeNames>(NO_TYPE_NAMES);
  const wanted = engineType === "vxace" && NAMED_TABS.has(tab) && projectPath !== "";
  useEffect(() => {
    setNames(NO_TYPE_NAMES);
    if (!wanted) return;
    let live = true;
    readProjectFile(projectPath, SYSTEM_PATH).then(
      (text) => live && setNames(typeNamesOf(readYamlText(text, false).plain)),
      (error: unknown) => live && console.error("Type names not read:", error),
    );
    return () => {
      live = false;
    };
  }, [projectPath, wanted]);
  return names;
}
