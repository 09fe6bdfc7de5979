// The global search dialog and the way back from its results: the screens' ways into the dialog
// (screen contract), opening a chosen result's map event or common event on its screen, and the
// targets handed to those screens until they have shown them.
import type { CommandListQuery } from "../foundation/model";
import type { MapNavigationTarget } from "../map";
import type { GlobalSearchFilter, SearchResult } from "../search";
import type { ShellStore } from "./shellState";
import type { ShownScreen } from "./shownScreen";

export class SearchNavigation {
  // The map the Maps tab shows, so that it opens again when the screens start afresh.
  private openMapFile: string | null = null;

  constructor(
    private readonly store: ShellStore,
    private readonly screen: ShownScreen,
  ) {}

  readonly openSearch = (filter: GlobalSearchFilter | null): void => {
    this.store.set({ searchOpen: true, searchFilter: filter });
  };

  // The screens' ways into the search dialog (screen contract).
  readonly searchCommandList = (query: CommandListQuery): void =>
    this.openSearch({ tab: "events", commandList: query });

  readonly searchInMap = (mapFile: string, mapId: number): void =>
    this.openSearch({ scopeMapId: mapId, scopeMapFile: mapFile });

  readonly searchUsages = (kind: "switch" | "variable", id: number): void =>
    this.openSearch({ tab: kind === "switch" ? "switches" : "variables", targetId: id });

  readonly toggleSearch = (): void => {
    this.store.set({ searchFilter: null, searchOpen: !this.store.getState().searchOpen });
  };

  readonly closeSearch = (): void => this.store.set({ searchOpen: false });

  readonly navigate = async (result: SearchResult): Promise<void> => {
    this.closeSearch();
    if (result.targetType === "map" && result.mapFile) {
      const target: MapNavigationTarget = {
        mapFile: result.mapFile,
        eventId: result.eventId,
        pageIndex: result.pageIndex,
        openEditor: true,
      };
      if (await this.screen.switchTab("Maps")) this.store.set({ mapTarget: target });
    } else if (result.targetType === "commonEvent" && result.commonEventId !== undefined) {
      const id = result.commonEventId;
      if (await this.screen.switchTab("CommonEvents")) this.store.set({ commonEventTarget: id });
    }
  };

  readonly clearMapTarget = (): void => this.store.set({ mapTarget: null });

  /** The Maps tab reports the map it shows. */
  readonly noteOpenMap = (mapFile: string | null): void => {
    this.openMapFile = mapFile;
  };

  readonly clearCommonEventTarget = (): void => this.store.set({ commonEventTarget: null });

  /** The Maps tab's target once the screens start afresh: the map it showed, while it is still listed. */
  targetWhenShownAfresh(): MapNavigationTarget | null {
    const { currentTab, mapFiles, mapTarget } = this.store.getState();
    const open = this.openMapFile;
    const reopen = currentTab === "Maps" && open !== null && mapFiles.includes(open);
    return reopen ? { mapFile: open, openEditor: false } : mapTarget;
  }
}
