// What a screen asks the search dialog to open on: a tab, an id, a command list, a map's scope.

import type { CommandListQuery } from "../../foundation/model";

export interface GlobalSearchFilter {
  tab?: "switches" | "variables" | "commands" | "events" | "assets";
  targetId?: number;
  commandList?: CommandListQuery;
  scopeMapId?: number;
  scopeMapFile?: string;
}
