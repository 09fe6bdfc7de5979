// What command lines, dialogs and pickers read about the project, and the find-matching-commands
// request the screens hand to the search.

import type { EngineType } from "./engineType";

/** One row of a context's maps, common events, items or actors. */
export interface NamedEntry {
  id: number;
  name: string;
}

/**
 * What command lines, command dialogs and pickers read to show names instead of bare ids. The map
 * workspace and the common-events editor build full ones; the search builds a reduced one, so
 * every field may be missing.
 */
export interface CommandContext {
  projectPath?: string;
  engineType?: EngineType;
  mapFiles?: readonly string[];
  maps?: readonly NamedEntry[];
  /** System's name lists as they are: index = id, entry 0 holds no name. */
  switches?: readonly (string | null)[];
  variables?: readonly (string | null)[];
  commonEvents?: readonly NamedEntry[];
  items?: readonly NamedEntry[];
  actors?: readonly NamedEntry[];
  /** Each resolves once the project file is written and rejects with the error text otherwise. */
  onRenameSwitch?: (id: number, name: string) => Promise<void>;
  onRenameVariable?: (id: number, name: string) => Promise<void>;
  onRenameCommonEvent?: (id: number, name: string) => Promise<void>;
}

/** Where a find-matching-commands request came from; that page or common event is not a hit. */
export interface CommandListSource {
  mapId?: number;
  eventId?: number;
  pageIndex?: number;
  commonEventId?: number;
}

/** A find-matching-commands request: what is named in the dialog, the list, and where it came from. */
export interface CommandListQuery {
  name: string;
  list: readonly unknown[];
  source: CommandListSource;
}
